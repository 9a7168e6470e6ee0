#include "output/spreadsheet_export.h"

#include "core/error_report.h"

namespace radixmill {

namespace {

// Copies the table into a new workbook; any failure escapes.
void exportTable(Form& form, SpreadsheetAutomation& automation) {
    std::unique_ptr<SpreadsheetApplication> application = automation.createApplication();
    if (!application)
        throw SpreadsheetError("the spreadsheet application did not start");
    std::unique_ptr<SpreadsheetWorkbook> workbook = application->addWorkbook();
    application->setVisible(true);
    SpreadsheetSheet& sheet = workbook->activeSheet();
    const ListView& table = form.listView2;

    // The header row, each column fitted as it is written.
    int column = 1;
    const int columns = table.columnCount();
    for (int c = 1; c <= columns; ++c) {
        form.events.processEvents();
        sheet.assignCell(1, column, table.headerText(c));
        ++column;
        sheet.autofitColumn(c);
    }
    // Table row k goes to sheet row k + 1; an unchecked row stays empty.
    int row = 2;
    const int rows = table.rowCount();
    for (int k = 1; k <= rows; ++k) {
        form.events.processEvents();
        if (table.checked(k)) {
            column = 1;
            const int rowColumns = table.columnCount();
            for (int c = 1; c <= rowColumns; ++c) {
                form.events.processEvents();
                // "=" would start a formula: sub-texts lose every one.
                const QString text =
                    c == 1 ? table.mainText(k) : QString(table.subText(k, c - 1)).remove(u'=');
                sheet.setCellValue(row, column, text);
                ++column;
            }
        }
        ++row;
    }
    sheet.autofitColumns();
}

} // namespace

void PushButton13_Click(Form& form, SpreadsheetAutomation& automation) {
    // Is a spreadsheet application there at all? Ask, and let go again.
    bool available = false;
    try {
        available = automation.createApplication() != nullptr;
    } catch (...) {
    }
    if (!available) {
        form.messages.show(SpreadsheetMissingText);
        return;
    }
    if (form.listView2.rowCount() == 0)
        return;
    try {
        exportTable(form, automation);
    } catch (const WindowClosed&) {
        throw;
    } catch (...) {
        // Past the test the application is there: say what stopped the
        // export. What was written stays in the workbook.
        form.messages.show(QStringLiteral("The export to the spreadsheet stopped: %1\r\rWhat was "
                                          "written so far stays in the workbook.")
                               .arg(DescriptionOf(std::current_exception())));
    }
}

} // namespace radixmill
