// SPDX-License-Identifier: MIT
#include "output/spreadsheet_export.h"

#include "core/error_report.h"

namespace radixmill {

namespace {

// The objects one export holds, released when the handler ends.
struct ExportObjects {
    std::unique_ptr<SpreadsheetApplication> application;
    std::unique_ptr<SpreadsheetWorkbook> workbook;
};

// A row that could no longer be read: the table changed meanwhile.
class TableChanged : public std::runtime_error {
  public:
    TableChanged() : std::runtime_error("the results table changed during the export") {}
};

template <class Read> auto readTable(Read&& read) {
    try {
        return read();
    } catch (const ListViewError&) {
        throw TableChanged();
    }
}

// Copies the table into a new workbook; any failure escapes.
void exportTable(Form& form, SpreadsheetAutomation& automation, ExportObjects& objects) {
    objects.application = automation.createApplication();
    if (!objects.application)
        throw SpreadsheetMissing("the spreadsheet application did not start");
    objects.workbook = objects.application->addWorkbook();
    objects.application->setVisible(true);
    SpreadsheetSheet& sheet = objects.workbook->activeSheet();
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
        if (readTable([&] { return table.checked(k); })) {
            column = 1;
            const int rowColumns = table.columnCount();
            for (int c = 1; c <= rowColumns; ++c) {
                form.events.processEvents();
                // "=" would start a formula: sub-texts lose every one.
                const QString text = readTable([&] {
                    return c == 1 ? table.mainText(k)
                                  : QString(table.subText(k, c - 1)).remove(u'=');
                });
                sheet.setCellValue(row, column, text);
                ++column;
            }
        }
        ++row;
    }
    sheet.autofitColumns();
}

// What the user is told when an export stopped part-way: the reason in
// plain words, and what is left of it only where that is so.
QString StoppedText(const std::exception_ptr& failure, bool hadWorkbook, bool open) {
    QString reason = DescriptionOf(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const TableChanged&) {
    } catch (...) {
        // The application's own failure tells less than this.
        if (hadWorkbook && !open)
            reason = QStringLiteral("the workbook was closed");
    }
    QString text = QStringLiteral("The export to the spreadsheet stopped: %1.").arg(reason);
    if (open)
        text += QStringLiteral("\r\rWhat was written so far stays in the new workbook.");
    return text;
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
    ExportObjects objects;
    std::exception_ptr failure;
    try {
        exportTable(form, automation, objects);
    } catch (const WindowClosed&) {
        throw;
    } catch (const SpreadsheetMissing&) {
        // There after the test, yet it could not be started.
        form.messages.show(SpreadsheetMissingText);
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        return;
    // Let go first: cells still on their way then reach the workbook before
    // the message speaks of them.
    const bool open = objects.workbook && objects.workbook->isOpen();
    const bool hadWorkbook = objects.workbook != nullptr;
    objects.workbook.reset();
    objects.application.reset();
    form.messages.show(StoppedText(failure, hadWorkbook, open));
}

} // namespace radixmill
