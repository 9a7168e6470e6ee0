// SPDX-License-Identifier: MIT
#include "output/spreadsheet_export.h"

#include "core/error_report.h"
#include "core/event_breather.h"

#include <chrono>
#include <optional>
#include <QStringList>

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
    } catch (const ListModelError&) {
        throw TableChanged();
    }
}

// The sheet had no room for a result row: how far the export got.
class SheetEnded : public std::runtime_error {
  public:
    SheetEnded(int lastRow, int written)
        : std::runtime_error(QStringLiteral("the sheet ends at row %1, and %2 result rows "
                                            "reached it")
                                 .arg(lastRow)
                                 .arg(written)
                                 .toStdString()) {}
};

// The header row, each column fitted as it is written.
void writeHeader(const ListModel& table, SpreadsheetSheet& sheet, EventBreather& breathe) {
    int column = 1;
    const int columns = table.columnCount();
    for (int c = 1; c <= columns; ++c) {
        breathe();
        sheet.assignCell(1, column, table.headerText(c));
        ++column;
        sheet.autofitColumn(c);
    }
}

// Table row k goes to sheet row k + 1; an unchecked row stays empty.
// Returns how many result rows reached the sheet.
int writeRows(const ListModel& table, SpreadsheetSheet& sheet, EventBreather& breathe) {
    int row = 2, written = 0;
    const int rows = table.entryCount();
    for (int k = 1; k <= rows; ++k) {
        breathe();
        // A row's mark and texts are read together, with no events between,
        // so a table that changes meanwhile never yields a row made of two.
        const QStringList texts = readTable([&] {
            QStringList cells;
            if (!table.checked(k))
                return cells;
            // "=" would start a formula: sub-texts lose every one.
            cells << table.mainText(k);
            for (int c = 2; c <= table.columnCount(); ++c)
                cells << QString(table.subText(k, c - 1)).remove(u'=');
            return cells;
        });
        int column = 1;
        for (const QString& text : texts) {
            breathe();
            try {
                sheet.setCellValue(row, column, text);
            } catch (const SheetFull& full) {
                throw SheetEnded(full.lastRow(), written);
            }
            ++column;
        }
        written += texts.isEmpty() ? 0 : 1;
        ++row;
    }
    return written;
}

// Copies the table into a new workbook; any failure escapes.
void exportTable(Form& form, SpreadsheetAutomation& automation, ExportObjects& objects,
                 std::chrono::milliseconds pumpEvery) {
    objects.application = automation.createApplication();
    if (!objects.application)
        throw SpreadsheetMissing("the spreadsheet application did not start");
    objects.workbook = objects.application->addWorkbook();
    objects.application->setVisible(true);
    SpreadsheetSheet& sheet = objects.workbook->activeSheet();
    EventBreather breathe(form.events, pumpEvery);
    writeHeader(form.listView2, sheet, breathe);
    writeRows(form.listView2, sheet, breathe);
    sheet.autofitColumns();
}

// What the user is told when an export stopped part-way: the reason in
// plain words, and what is left of it only where that is so.
QString StoppedText(const std::exception_ptr& failure, bool hadWorkbook, bool open, bool running) {
    QString reason = DescriptionOf(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const TableChanged&) {
    } catch (const SheetEnded&) {
    } catch (const SpreadsheetTimeout&) {
        // Broken off, the application answers nothing more: that says less.
    } catch (...) {
        // The application's own failure tells less than this.
        if (!running)
            reason = QStringLiteral("the spreadsheet application was closed");
        else if (hadWorkbook && !open)
            reason = QStringLiteral("the workbook was closed");
    }
    QString text = QStringLiteral("The export to the spreadsheet stopped: %1.").arg(reason);
    if (open)
        text += QStringLiteral("\r\rWhat was written so far stays in the new workbook.");
    return text;
}

// The busy pointer while the handler waits for the application.
class BusyPointer {
  public:
    explicit BusyPointer(Pointer& pointer) : pointer_(pointer) {
        pointer_.setShape(PointerShape::Busy);
    }
    ~BusyPointer() { pointer_.setShape(PointerShape::Default); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    Pointer& pointer_;
};

// Is a spreadsheet application there at all? Ask, and let go again. With
// nothing to export, no workbook is made, so the test then also proves that
// the application starts.
bool SpreadsheetAvailable(Form& form, SpreadsheetAutomation& automation) {
    try {
        std::unique_ptr<SpreadsheetApplication> application = automation.createApplication();
        if (application && form.listView2.entryCount() == 0)
            application->testStart();
        return application != nullptr;
    } catch (const WindowClosed&) {
        throw;
    } catch (...) {
        return false;
    }
}

} // namespace

void PushButton13_Click(Form& form, SpreadsheetAutomation& automation,
                        std::chrono::milliseconds pumpEvery) {
    auto busy = std::make_optional<BusyPointer>(form.pointer);
    if (!SpreadsheetAvailable(form, automation)) {
        busy.reset();
        form.messages.show(SpreadsheetMissingText);
        return;
    }
    if (form.listView2.entryCount() == 0)
        return;
    ExportObjects objects;
    std::exception_ptr failure;
    try {
        exportTable(form, automation, objects, pumpEvery);
    } catch (const WindowClosed&) {
        throw;
    } catch (const SpreadsheetMissing&) {
        // There after the test, yet it could not be started.
        busy.reset();
        form.messages.show(SpreadsheetMissingText);
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        return;
    // Let go first: cells still on their way then reach the workbook before
    // the message speaks of them.
    const bool running = !objects.application || objects.application->isRunning();
    const bool open = running && objects.workbook && objects.workbook->isOpen();
    const bool hadWorkbook = objects.workbook != nullptr;
    objects.workbook.reset();
    objects.application.reset();
    busy.reset();
    form.messages.show(StoppedText(failure, hadWorkbook, open, running));
}

void SpreadsheetExports::click(Form& form, SpreadsheetAutomation& automation) {
    if (running_) {
        ++waiting_;
        return;
    }
    running_ = true;
    struct Ended {
        SpreadsheetExports& exports;
        ~Ended() { exports.running_ = false, exports.waiting_ = 0; }
    } ended{*this};
    for (;;) {
        PushButton13_Click(form, automation);
        if (waiting_ == 0)
            return;
        --waiting_;
    }
}

} // namespace radixmill
