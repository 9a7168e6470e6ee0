// SPDX-License-Identifier: MIT
// The active sheet of a new Calc document, as the export fills it. One call
// per cell would be a round trip to the office each, so rows are gathered
// and sent in blocks of consecutive sheet rows (the unticked rows between
// them empty): one block on its way while the program gathers the next.
// A block holds as many rows as the office took in about a fifth of a
// second before, so every call stays short while the sheet fills in order.
#pragma once

#include "calc/office_thread.h"
#include "output/spreadsheet.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <memory>
#include <QElapsedTimer>
#include <vector>

namespace radixmill::calc {

namespace css = com::sun::star;

class CalcSheet : public SpreadsheetSheet {
  public:
    // `lastRow`: the sheet's last row, as the office counts them.
    CalcSheet(uno::OfficeThread& thread, const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
              int lastRow);
    ~CalcSheet() override;
    CalcSheet(const CalcSheet&) = delete;
    CalcSheet& operator=(const CalcSheet&) = delete;

    void assignCell(int row, int column, const QString& text) override;
    // Throws SheetFull for a row past the sheet's last, once every row
    // before it has reached the sheet.
    void setCellValue(int row, int column, const QString& text) override;
    void autofitColumn(int column) override;
    void autofitColumns() override;

  private:
    // Where the time of one export went, for the log.
    struct Account {
        QElapsedTimer sinceFirstRow;
        qint64 rows = 0, calls = 0, largest = 0;
        qint64 officeNs = 0, waitedNs = 0, fittingNs = 0;
    };
    struct Flight;

    void startRow(int row, const QString& text);
    void completeRow();
    void send();
    void settle();
    void flush();
    void writeCell(int row, int column, const QString& text);
    void fit(int column);

    uno::OfficeThread& thread_;
    css::uno::Reference<css::sheet::XSpreadsheet> sheet_;
    const int lastRow_;
    // The block being gathered: its first sheet row and its whole rows, then
    // the row in hand (its sheet row; 0 when none).
    int top_ = 0;
    std::vector<css::uno::Sequence<css::uno::Any>> rows_;
    int rowInHand_ = 0;
    std::vector<css::uno::Any> cells_;
    QElapsedTimer gathering_;
    qint64 blockRows_;
    std::shared_ptr<Flight> flight_; // the block on its way
    int widest_ = 0;
    Account account_;
};

} // namespace radixmill::calc
