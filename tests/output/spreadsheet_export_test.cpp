// SPDX-License-Identifier: MIT
#include "output/spreadsheet_export.h"
#include "support/doubles.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace radixmill;
using radixmill::testing::FakeForm;

namespace {

// Writes down every call the export makes, in order, as text.
class RecordingAutomation : public SpreadsheetAutomation {
  public:
    // Header cells are logged as "Cells(r,c)=" and data cells as "Cells(r,c).Value=". A data write
    // past lastRow throws SheetFull before it is logged, which is how a full sheet is produced.
    struct Sheet : SpreadsheetSheet {
        explicit Sheet(RecordingAutomation& a) : log(a) {}
        void assignCell(int row, int column, const QString& text) override {
            log.note(QStringLiteral("Cells(%1,%2)=%3").arg(row).arg(column).arg(text));
        }
        void setCellValue(int row, int column, const QString& text) override {
            if (row > log.lastRow)
                throw SheetFull(log.lastRow);
            log.note(QStringLiteral("Cells(%1,%2).Value=%3").arg(row).arg(column).arg(text));
        }
        void autofitColumn(int column) override {
            log.note(QStringLiteral("Columns(%1).Autofit").arg(column));
        }
        void autofitColumns() override { log.note("Columns.Autofit"); }
        RecordingAutomation& log;
    };
    // The open state is read from the shared log at each isOpen call, so a test sets workbookOpen
    // to choose which failure text appears.
    struct Workbook : SpreadsheetWorkbook {
        explicit Workbook(RecordingAutomation& a) : sheet(a) {}
        SpreadsheetSheet& activeSheet() override { return sheet; }
        bool isOpen() override { return sheet.log.workbookOpen; }
        Sheet sheet;
    };
    // The application logs "release" when it is destroyed, so the log shows when the export lets
    // it go. testStart throws SpreadsheetMissing when starts is false.
    struct Application : SpreadsheetApplication {
        explicit Application(RecordingAutomation& a) : log(a) {}
        ~Application() override { log.note("release"); }
        std::unique_ptr<SpreadsheetWorkbook> addWorkbook() override {
            log.note("Workbooks.Add");
            return std::make_unique<Workbook>(log);
        }
        void setVisible(bool visible) override {
            log.note(visible ? "Visible=true" : "Visible=false");
        }
        bool isRunning() override { return log.running; }
        void testStart() override {
            log.note("testStart");
            if (!log.starts)
                throw SpreadsheetMissing("the launcher failed");
        }
        RecordingAutomation& log;
    };

    // When not installed, "create" is logged and then SpreadsheetError is thrown, so the log holds
    // only that call.
    std::unique_ptr<SpreadsheetApplication> createApplication() override {
        note("create");
        if (!installed)
            throw SpreadsheetError("no spreadsheet application");
        return std::make_unique<Application>(*this);
    }
    // Each call is appended before the check, so the call that fails is itself in the log, and
    // failAt is its one-based position.
    void note(const QString& call) {
        calls.push_back(call);
        if (failAt && calls.size() == *failAt)
            throw SpreadsheetError("the workbook was closed");
    }

    bool installed = true;
    bool workbookOpen = true;
    bool running = true, starts = true;
    // Far beyond any row these tests write, so by default the sheet never fills.
    int lastRow = 1 << 30;
    std::optional<std::size_t> failAt;
    std::vector<QString> calls;
};

class SpreadsheetExportTest : public ::testing::Test {
  protected:
    void addRow(const QString& number, const QString& kind, const QString& result, bool checked) {
        const int row = f.listView2.appendRow(number);
        f.listView2.setSubText(row, 1, kind);
        f.listView2.setSubText(row, 2, result);
        f.listView2.setChecked(row, checked);
    }
    FakeForm f;
    RecordingAutomation automation;
};

using Calls = std::vector<QString>;
// Events at every pause, as these tests count them.
constexpr std::chrono::milliseconds EveryPause{0};
// The calls of every export with rows. An application is created and released, a second one is
// created, a workbook is added and shown, then each header cell is set and its column fitted.
const Calls HeaderCalls = {"create",
                           "release",
                           "create",
                           "Workbooks.Add",
                           "Visible=true",
                           "Cells(1,1)=Number(s)",
                           "Columns(1).Autofit",
                           "Cells(1,2)=Conversion",
                           "Columns(2).Autofit",
                           "Cells(1,3)=Result",
                           "Columns(3).Autofit"};

// Returns a followed by b. a is taken by value, so the constant lists are not changed.
Calls concat(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(SpreadsheetExportTest, NotInstalledSaysSoEvenForAnEmptyTable) {
    automation.installed = false;
    PushButton13_Click(f.form, automation);
    EXPECT_EQ(automation.calls, Calls{"create"});
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, "Excel is not installed on this computer. You need to "
                                        "have it installed to use this feature.");
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(f.messages.shown[0].title, "Radixmill");
    automation.installed = true;
    automation.starts = false; // there, but its launcher fails
    PushButton13_Click(f.form, automation);
    // A launcher that fails gives the same text as a missing installation.
    EXPECT_EQ(f.messages.texts(), std::vector(2, SpreadsheetMissingText));
    using enum PointerShape;
    // Each click sets and restores the busy pointer, even when it ends in that message.
    EXPECT_EQ(f.pointer.history, (std::vector{Busy, Default, Busy, Default}));
}

TEST_F(SpreadsheetExportTest, AnEmptyTableMakesNoWorkbookButTestsTheStart) {
    PushButton13_Click(f.form, automation);
    // With no rows, no workbook is made, but the start is still tested and the application is then
    // released.
    EXPECT_EQ(automation.calls, (Calls{"create", "testStart", "release"}));
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST_F(SpreadsheetExportTest, ARowIsReadWholeThoughTheTableChangesMidRow) {
    addRow("1", "k1", "r1", true);
    addRow("2", "k2", "r2", true);
    f.events.onPump = [&](int call) {
        // Three header pauses, one for row 1 and one per written cell put call 6 right after row
        // 1's first cell.
        if (call == 6) // after the first cell of the first row
            f.listView2.removeRow(1);
    };
    PushButton13_Click(f.form, automation, EveryPause);
    // Row 1 is removed at that pause, yet the next value written is still k1, because the row's
    // cells were read before any pause.
    EXPECT_EQ(automation.calls[HeaderCalls.size() + 1], "Cells(2,2).Value=k1");
}

TEST_F(SpreadsheetExportTest, NoneCheckedGivesTheHeaderRowAlone) {
    addRow("1", "Decimal To Hexadecimal", "1", false);
    PushButton13_Click(f.form, automation, EveryPause);
    // With no checked row, the header is followed only by the fit of all columns and the release.
    EXPECT_EQ(automation.calls, concat(HeaderCalls, {"Columns.Autofit", "release"}));
    EXPECT_EQ(f.events.calls, 3 + 1) << "once per header column and once per row";
}

TEST_F(SpreadsheetExportTest, UncheckedRowsLeaveEmptySheetRows) {
    addRow("255", "Decimal To Hexadecimal", "FF", true);
    addRow("2", "Decimal To Hexadecimal", "2", false);
    addRow("a=b", "x=y=", "=1+1", true);
    PushButton13_Click(f.form, automation, EveryPause);
    // Sheet rows are table rows plus one, so the unchecked row leaves sheet row 3 empty. The
    // number cell keeps its equals sign, while every equals sign in the conversion and result
    // cells is dropped.
    EXPECT_EQ(
        automation.calls,
        concat(HeaderCalls, {"Cells(2,1).Value=255", "Cells(2,2).Value=Decimal To Hexadecimal",
                             "Cells(2,3).Value=FF", "Cells(4,1).Value=a=b", "Cells(4,2).Value=xy",
                             "Cells(4,3).Value=1+1", "Columns.Autofit", "release"}));
    EXPECT_EQ(f.events.calls, 3 + 3 + 6) << "per header column, per row, per written cell";
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST_F(SpreadsheetExportTest, TwoClicksMakeTwoWorkbooks) {
    addRow("1", "k", "1", true);
    PushButton13_Click(f.form, automation);
    PushButton13_Click(f.form, automation);
    EXPECT_EQ(std::count(automation.calls.begin(), automation.calls.end(), "Workbooks.Add"), 2);
}

TEST_F(SpreadsheetExportTest, AFailurePartWaySaysWhatHappenedAndWhatIsLeft) {
    // Only the first case sets running, to false, and it gives the closed-application text with no
    // note about the workbook. In the other cases, the note that written cells stay is added only
    // while the workbook is still open.
    const struct {
        bool removeRow, workbookOpen;
        QString text;
        bool running = true;
    } cases[] = {
        {false, false,
         "The export to the spreadsheet stopped: the spreadsheet application was closed.", false},
        {false, true,
         "The export to the spreadsheet stopped: the workbook was closed.\r\rWhat was written so "
         "far stays in the new workbook."},
        {false, false, "The export to the spreadsheet stopped: the workbook was closed."},
        {true, true,
         "The export to the spreadsheet stopped: the results table changed during the export."
         "\r\rWhat was written so far stays in the new workbook."},
        {true, false,
         "The export to the spreadsheet stopped: the results table changed during the export."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        FakeForm form;
        RecordingAutomation office;
        for (int i = 1; i <= 2; ++i)
            form.listView2.setChecked(form.listView2.appendRow(QString::number(i)), true);
        office.workbookOpen = c.workbookOpen;
        office.running = c.running;
        if (c.removeRow)
            form.events.onPump = [&](int call) {
                // After the three header pauses, call 4 is the pause before the first row.
                // Removing row 2 there ends the export as a changed table.
                if (call == 4) // before the first row
                    form.listView2.removeRow(2);
            };
        else
            office.failAt = HeaderCalls.size() + 2; // the second cell of the first row
        PushButton13_Click(form.form, office, EveryPause);
        ASSERT_EQ(form.messages.shown.size(), 1u);
        EXPECT_EQ(form.messages.shown[0].text, c.text);
        EXPECT_EQ(office.calls.back(), "release") << "the application is let go";
    }
}

TEST_F(SpreadsheetExportTest, AnOfficeThatCannotStartIsNotInstalled) {
    // An application whose addWorkbook throws SpreadsheetMissing is reported with the same text as
    // a missing installation.
    struct Unstartable : RecordingAutomation {
        std::unique_ptr<SpreadsheetApplication> createApplication() override {
            struct EndingApplication : SpreadsheetApplication {
                std::unique_ptr<SpreadsheetWorkbook> addWorkbook() override {
                    throw SpreadsheetMissing("ended as it started");
                }
                void setVisible(bool) override {}
            };
            return std::make_unique<EndingApplication>();
        }
    } office;
    addRow("1", "k", "1", true);
    PushButton13_Click(f.form, office);
    EXPECT_EQ(f.messages.texts(), std::vector<QString>{SpreadsheetMissingText});
}

TEST_F(SpreadsheetExportTest, ASheetWithoutRoomSaysHowManyResultRowsReachedIt) {
    // Table rows 1 to 3 fit in sheet rows 2 to 4, and row 4 would need sheet row 5. The count of 2
    // in the message covers the checked rows written, not the unchecked one.
    automation.lastRow = 4;
    addRow("1", "k", "1", true);  // sheet row 2
    addRow("2", "k", "2", false); // 3, left empty
    addRow("3", "k", "3", true);  // 4, the sheet's last
    addRow("4", "k", "4", true);  // 5: no room
    PushButton13_Click(f.form, automation);
    EXPECT_EQ(
        f.messages.texts(),
        std::vector<QString>{"The export to the spreadsheet stopped: the sheet ends at row 4, "
                             "and 2 result rows reached it.\r\rWhat was written so far "
                             "stays in the new workbook."});
    // Only one call follows this last written cell, so no fit of all columns comes after a full
    // sheet.
    EXPECT_EQ(automation.calls.end()[-2], "Cells(4,3).Value=3") << "every row that fits";
}

TEST_F(SpreadsheetExportTest, ClicksDuringAnExportWaitTheirTurn) {
    addRow("1", "k", "1", true);
    // Every click goes through one SpreadsheetExports object, which holds later clicks until the
    // running export is done.
    SpreadsheetExports exports;
    int clicks = 0;
    // The first two event pauses each click again during the first export. The counter then stops,
    // so the queue ends after three exports.
    f.events.onPump = [&](int) {
        if (clicks++ < 2)
            exports.click(f.form, automation);
    };
    exports.click(f.form, automation);
    // Three workbooks, each begun once the one before was done.
    std::vector<std::size_t> added, fitted;
    for (std::size_t i = 0; i < automation.calls.size(); ++i) {
        if (automation.calls[i] == "Workbooks.Add")
            added.push_back(i);
        if (automation.calls[i] == "Columns.Autofit")
            fitted.push_back(i);
    }
    ASSERT_EQ(added.size(), 3u);
    ASSERT_EQ(fitted.size(), 3u);
    // Each later workbook is added only after the previous export's fit of all columns, so the
    // exports never overlapped.
    EXPECT_GT(added[1], fitted[0]);
    EXPECT_GT(added[2], fitted[1]);
}
