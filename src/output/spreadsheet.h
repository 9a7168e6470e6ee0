// SPDX-License-Identifier: MIT
// The spreadsheet application as the export drives it: an application
// object with its workbooks, a workbook's active sheet, its cells (row and
// column from 1) and its columns' fit. A real spreadsheet application stands
// behind it in the program; tests stand in a recording double.
#pragma once

#include <memory>
#include <QString>
#include <stdexcept>

namespace radixmill {

// A call the spreadsheet application refused or could not answer.
class SpreadsheetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// No spreadsheet application can be had: none is installed, or it ended as
// it was started.
class SpreadsheetMissing : public SpreadsheetError {
  public:
    using SpreadsheetError::SpreadsheetError;
};

// The spreadsheet application did not answer a call in time: the call was
// broken off.
class SpreadsheetTimeout : public SpreadsheetError {
  public:
    using SpreadsheetError::SpreadsheetError;
};

// A cell past the sheet's last row: the sheet has no room for it. Every
// row before it has reached the sheet.
class SheetFull : public SpreadsheetError {
  public:
    explicit SheetFull(int lastRow)
        : SpreadsheetError("the sheet has no room for more rows"), lastRow_(lastRow) {}
    int lastRow() const { return lastRow_; }

  private:
    int lastRow_;
};

class SpreadsheetSheet {
  public:
    virtual ~SpreadsheetSheet() = default;
    // Cells(row, column) = text: the cell's default value.
    virtual void assignCell(int row, int column, const QString& text) = 0;
    // Cells(row, column).Value = text.
    virtual void setCellValue(int row, int column, const QString& text) = 0;
    // Columns(column).Autofit
    virtual void autofitColumn(int column) = 0;
    // Columns.Autofit: every column.
    virtual void autofitColumns() = 0;
};

class SpreadsheetWorkbook {
  public:
    virtual ~SpreadsheetWorkbook() = default;
    virtual SpreadsheetSheet& activeSheet() = 0;
    // Is the workbook still open in the application (the user may have
    // closed it, or the application)? Never throws.
    virtual bool isOpen() = 0;
};

class SpreadsheetApplication {
  public:
    virtual ~SpreadsheetApplication() = default;
    // Workbooks.Add: a new, empty workbook.
    virtual std::unique_ptr<SpreadsheetWorkbook> addWorkbook() = 0;
    // Visible = true shows the application's window.
    virtual void setVisible(bool visible) = 0;
    // Is the application still there to answer (it may have been closed,
    // or its process ended)? Never throws.
    virtual bool isRunning() { return true; }
    // Proves that the application can be started, without keeping it
    // running or opening a workbook; throws SpreadsheetMissing when it
    // cannot.
    virtual void testStart() {}
};

class SpreadsheetAutomation {
  public:
    virtual ~SpreadsheetAutomation() = default;
    // A new application object; nothing, or an exception, when no
    // spreadsheet application can be had. Releasing it leaves the
    // application and its workbooks running. An application that is not
    // running yet may start only at the object's first call.
    virtual std::unique_ptr<SpreadsheetApplication> createApplication() = 0;
};

} // namespace radixmill
