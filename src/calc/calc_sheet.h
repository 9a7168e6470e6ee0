// SPDX-License-Identifier: MIT
// The active sheet of a new Calc document, as the export fills it. One call
// per cell would be a round trip to the office each, so rows are gathered
// and sent in blocks of consecutive sheet rows (the unticked rows between
// them empty): one block on its way while the program gathers the next.
// A block holds as many rows as the office took in about a fifth of a
// second before, so every call stays short while the sheet fills in order.
// Meanwhile the document keeps no undo steps and leaves the rows' heights
// alone (a block with text that could need a taller row excepted); the
// columns are fitted to their widest texts, measured in a hidden document
// of their own.
#pragma once

#include "calc/office_thread.h"
#include "calc/widest_texts.h"
#include "output/spreadsheet.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <memory>
#include <optional>
#include <QElapsedTimer>
#include <vector>

namespace radixmill::calc {

namespace css = com::sun::star;

class CalcSheet : public SpreadsheetSheet {
  public:
    // `lastRow`: the sheet's last row, as the office counts them;
    // `document`: the sheet's document, whose settings the fill changes for
    // its time; `desktop`: where the hidden document for fitting is made.
    CalcSheet(uno::OfficeThread& thread, const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
              int lastRow, const css::uno::Reference<css::beans::XPropertySet>& document,
              const css::uno::Reference<css::frame::XDesktop2>& desktop);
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
    void note(int column, const QString& text);
    void fit(int column);
    void fitToWidest();
    void quieten();
    void restore();

    uno::OfficeThread& thread_;
    css::uno::Reference<css::sheet::XSpreadsheet> sheet_;
    const int lastRow_;
    css::uno::Reference<css::beans::XPropertySet> document_;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
    // The document's undo setting while the fill has it off.
    std::optional<bool> undoWas_;
    // The block being gathered: its first sheet row and its whole rows, then
    // the row in hand (its sheet row; 0 when none).
    int top_ = 0;
    std::vector<css::uno::Sequence<css::uno::Any>> rows_;
    int rowInHand_ = 0;
    std::vector<css::uno::Any> cells_;
    // Whether the block holds a text that may need a taller row.
    bool tall_ = false;
    QElapsedTimer gathering_;
    qint64 blockRows_;
    std::shared_ptr<Flight> flight_; // the block on its way
    int widest_ = 0;
    WidestTexts widestTexts_;
    Account account_;
};

} // namespace radixmill::calc
