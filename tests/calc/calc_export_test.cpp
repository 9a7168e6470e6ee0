// SPDX-License-Identifier: MIT
// The export against a real, headless LibreOffice with a profile of its own:
// the program's module writes the table, the test reads the cells back
// through UNO, then ends that office instance by its own process.
#include "app/calc_loader.h"
#include "office_fixture.h"
#include "output/spreadsheet_export.h"
#include "support/doubles.h"
#include "support/files.h"

#include <chrono>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cstdio>
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <tuple>

using namespace radixmill;
using namespace radixmill::testing;

namespace {

struct Row {
    QString number, conversion, result;
    bool checked;
};

// Appends the rows in order, so table row i holds rows[i]; the index appendRow returns is the one
// the sub-texts and the tick are set on.
void fill(ListModel& table, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        const int row = table.appendRow(r.number);
        table.setSubText(row, 1, r.conversion);
        table.setSubText(row, 2, r.result);
        table.setChecked(row, r.checked);
    }
}

// Ticked rows 0 to count - 1, each with its number in uppercase hexadecimal as the result; for
// example, i = 999 gives "3E7", which AThousandRowsArriveWhole reads back from sheet row 1000, one
// below the header.
std::vector<Row> numberedRows(int count) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            {QString::number(i), "Decimal To Hexadecimal", QString::number(i, 16).toUpper(), true});
    return rows;
}

// Each test gets its own office, with a temporary profile and pipe name, and its own form; SetUp
// stops the test when the profile folder could not be made, because the office options point into
// it.
class CalcExportTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(office.profile.isValid()); }
    TestOffice office;
    FakeForm f;
};

} // namespace

// The rows hold texts a spreadsheet would otherwise read as a number, date, boolean or formula
// ("0012", "1E5", "3/4", "TRUE", "=1+1"), digits too long for a number, and multi-line text in
// other scripts.
TEST_F(CalcExportTest, EveryCellArrivesAsTheTextGiven) {
    office.start();
    const std::vector<Row> rows = {
        {"0012", "Decimal To Hexadecimal", "C", true},
        {"123456789012345678901234567890", "Decimal To Hexadecimal", "18EE90FF6C373E0EE4E3F0AD2",
         true},
        {"2", "Decimal To Binary", "10", false},
        {"1E5", "Hexadecimal To Decimal", "485", true},
        {"=1+1", "Decimal To Octal", "=1+1", true},
        {"FFFFFFFFFFFFFFFFFFFFFFFFF", "Hexadecimal To Decimal", "1267650600228229401496703205375",
         true},
        {"3/4", "Octal To Decimal", "00017", true},
        {"TRUE", "x=y=", " 1E-3", true},
        // Shorter yet wider than the longest text of its column.
        {"WWWWWWWWWWWWWWWWWW", "Decimal To Hexadecimal", "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
         true},
        // Two lines and other scripts: a taller row.
        {"\u4e00\n\u4e8c\u4e09", "Decimal To Binary", "\u0661\u0662 \u0e01", true},
    };
    fill(f.listView2, rows);
    CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), office.options);
    // No message box at all is expected from a successful export.
    PushButton13_Click(f.form, automation);
    EXPECT_EQ(f.messages.texts(), std::vector<QString>{});

    const auto sheets = office.openSheets();
    ASSERT_EQ(sheets.size(), 1u) << "one new workbook, left open";
    // A header row comes first, then one sheet row per table row in table order. A ticked row
    // keeps its texts with every '=' removed, so "x=y=" becomes "xy" and "=1+1" becomes "1+1"; an
    // unticked row keeps its place but stays blank.
    std::vector<std::vector<QString>> expected{{"Number(s)", "Conversion", "Result"}};
    for (const Row& r : rows)
        expected.push_back(r.checked
                               ? std::vector<QString>{r.number, QString(r.conversion).remove('='),
                                                      QString(r.result).remove('=')}
                               : std::vector<QString>{"", "", ""});
    // One row and one column past the table stay empty too.
    expected.push_back({"", "", "", ""});
    // The fourth column lies beyond the data, so it is always expected empty. The cell type is
    // checked as well as its string, so a cell stored as a number or a formula fails even when it
    // shows the right text.
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (int c = 0; c < 4; ++c) {
            const QString want = c < static_cast<int>(expected[r].size()) ? expected[r][c] : "";
            const auto cell = sheets[0]->getCellByPosition(c, static_cast<int>(r));
            EXPECT_EQ(CellText(sheets[0], c, static_cast<int>(r)), want)
                << "row " << r + 1 << " column " << c + 1;
            EXPECT_EQ(cell->getType(), want.isEmpty() ? css::table::CellContentType_EMPTY
                                                      : css::table::CellContentType_TEXT)
                << "row " << r + 1 << " column " << c + 1 << " holds " << want.toStdString();
        }

    // For columns 1 to 3 and for sheet rows 1 and 10 (the first data row and the two-line row),
    // the size is read as exported, the office is made to refit the line, and the size is read
    // again; equal sizes mean the export left that line at the office's own optimal fit.
    Reference<css::table::XColumnRowRange> range(sheets[0], UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> columns(range->getColumns(), UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> sheetRows(range->getRows(), UNO_QUERY_THROW);
    // Each column, and a row's height, as the office's own fit makes them.
    for (const auto& [lines, index, size, fit] :
         {std::tuple{columns, 0, "Width", "OptimalWidth"},
          std::tuple{columns, 1, "Width", "OptimalWidth"},
          std::tuple{columns, 2, "Width", "OptimalWidth"},
          std::tuple{sheetRows, 1, "Height", "OptimalHeight"},
          std::tuple{sheetRows, 10, "Height", "OptimalHeight"}}) {
        Reference<css::beans::XPropertySet> line(lines->getByIndex(index), UNO_QUERY_THROW);
        sal_Int32 exported = 0, fitted = 0;
        line->getPropertyValue(rtl::OUString::createFromAscii(size)) >>= exported;
        line->setPropertyValue(rtl::OUString::createFromAscii(fit), css::uno::Any(true));
        line->getPropertyValue(rtl::OUString::createFromAscii(size)) >>= fitted;
        EXPECT_EQ(exported, fitted) << size << " of " << index + 1;
    }
    // The first open document is expected to have undo recording turned on once the export has
    // ended.
    bool undo = false; // the document records undo steps again
    Reference<css::beans::XPropertySet>(office.openDocuments()[0], UNO_QUERY_THROW)
        ->getPropertyValue("IsUndoEnabled") >>= undo;
    EXPECT_TRUE(undo);

    // A second click on the same table is expected to add a second workbook, not to reuse the
    // first one.
    PushButton13_Click(f.form, automation);
    EXPECT_EQ(office.openSheets().size(), 2u) << "each click makes a workbook of its own";
}

TEST_F(CalcExportTest, AThousandRowsArriveWhole) {
    office.start();
    fill(f.listView2, numberedRows(1000));
    CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), office.options);
    PushButton13_Click(f.form, automation); // the first click starts the document machinery
    // Only the second click is timed. The time is recorded as a test property and printed, but not
    // asserted.
    QElapsedTimer timer;
    timer.start();
    PushButton13_Click(f.form, automation);
    const auto elapsed = timer.elapsed();
    RecordProperty("export_ms", static_cast<int>(elapsed));
    std::printf("export of 1000 rows x 3 columns: %lld ms\n", static_cast<long long>(elapsed));
    const auto sheets = office.openSheets();
    // One workbook per click; on failure, the texts of any messages shown are printed.
    ASSERT_EQ(sheets.size(), 2u) << ::testing::PrintToString(f.messages.texts());
    // Sheet row 1000 holds table row 999, and 999 is 3E7 in hexadecimal.
    EXPECT_EQ(CellText(sheets[1], 2, 1000), "3E7");
    EXPECT_TRUE(f.messages.shown.empty());
}

// The table stays empty and the office is never started, so any process that mentions the profile
// afterwards would be one the click left behind.
TEST_F(CalcExportTest, AnEmptyTableStartsNoOffice) {
    // No office runs: the availability test must not leave one behind.
    CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), office.options);
    PushButton13_Click(f.form, automation);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(ProcessesMentioning(office.profile.path()), std::vector<pid_t>{});
}

TEST_F(CalcExportTest, ALauncherThatFailsOrHangsIsReportedAndEnded) {
    const QString missing = SpreadsheetMissingText;
    const QString late = "The export to the spreadsheet stopped: the spreadsheet application did "
                         "not answer in time.";
    // Each case puts a fake "soffice" ahead on PATH: "exit 1" fails at once and "sleep 600" never
    // answers. With one row, the hanging launcher is expected to be reported as late; with no
    // rows, or with the failing launcher, the application is expected to be reported as missing.
    const std::tuple<const char*, int, QString> cases[] = {{"exit 1", 1, missing},
                                                           {"exit 1", 0, missing},
                                                           {"sleep 600", 1, late},
                                                           {"sleep 600", 0, missing}};
    const QByteArray path = qgetenv("PATH");
    for (const auto& [script, rows, text] : cases) {
        SCOPED_TRACE(std::string(script) + " " + std::to_string(rows));
        QTemporaryDir launchers;
        writeFile(launchers.filePath("soffice"), QByteArray("#!/bin/sh\n") + script + "\n");
        // Owner read and execute only, which is enough for the shell to run the script.
        QFile::setPermissions(launchers.filePath("soffice"), QFile::ReadOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(launchers.path()) + ":" + path);
        FakeForm form;
        fill(form.listView2, numberedRows(rows));
        // A three-second start limit keeps the wait on the sleeping launcher short.
        office.options.startTimeoutMs = 3000;
        CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), office.options);
        PushButton13_Click(form.form, automation);
        // PATH is restored right after the click, so later cases and tests find the real office.
        qputenv("PATH", path);
        EXPECT_EQ(form.messages.texts(), std::vector<QString>{text});
        // In every case, the busy pointer is expected to be shown and then reset.
        EXPECT_EQ(form.pointer.history, (std::vector{PointerShape::Busy, PointerShape::Default}));
        // No process may still mention the launcher folder, so the sleeping script is expected to
        // be ended too.
        EXPECT_EQ(ProcessesMentioning(launchers.path()), std::vector<pid_t>{}) << "ended";
    }
}

TEST_F(CalcExportTest, AStopPartWaySaysWhatHappenedAndOnlyWhatIsTrue) {
    office.start();
    const struct {
        const char* what;
        bool closeWorkbook;
        QString text;
        bool killOffice = false; // last: the office is gone after it
    } cases[] = {
        {"the workbook closed", true,
         "The export to the spreadsheet stopped: the workbook was closed."},
        {"a row removed", false,
         "The export to the spreadsheet stopped: the results table changed during the "
         "export.\r\rWhat was written so far stays in the new workbook."},
        {"the office killed", false,
         "The export to the spreadsheet stopped: the spreadsheet application was closed.", true},
    };
    // One automation serves all three cases in turn.
    CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), office.options);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeForm form;
        fill(form.listView2, numberedRows(200));
        // The interruption fires only on pump call 103, which the comment below places in the
        // middle of the 200 rows.
        form.events.onPump = [&](int call) {
            if (call != 3 + 100) // in the middle of the rows
                return;
            if (c.killOffice) {
                ::kill(-static_cast<pid_t>(office.office.processId()), SIGKILL);
                return;
            }
            if (!c.closeWorkbook) {
                // A row is taken out of the table while the export is still reading it.
                form.listView2.removeRow(form.listView2.entryCount());
                return;
            }
            // The user closes the new workbook without saving.
            const auto documents = office.openDocuments();
            // There is exactly one document because the cases run in order: this case comes first,
            // and the second case then finds a single workbook because this one was closed.
            ASSERT_EQ(documents.size(), 1u);
            Reference<css::util::XCloseable>(documents[0], UNO_QUERY_THROW)->close(true);
        };
        PushButton13_Click(form.form, automation, std::chrono::milliseconds(0));
        EXPECT_EQ(form.messages.texts(), std::vector<QString>{c.text});
        if (!c.closeWorkbook && !c.killOffice) {
            // What the message claims: the rows before the change are there.
            const auto sheets = office.openSheets();
            ASSERT_EQ(sheets.size(), 1u);
            // Sheet row 1 holds table row 0, and sheet row 20 holds table row 19, which is 13 in
            // hexadecimal; these rows come before the change at the middle of the table.
            EXPECT_EQ(CellText(sheets[0], 0, 1), "0");
            EXPECT_EQ(CellText(sheets[0], 2, 20), "13");
        }
    }
}

TEST_F(CalcExportTest, EveryRowThatFitsReachesTheSheet) {
    office.start();
    // One table row more than the sheet has rows below its header; only the
    // last few ticked.
    constexpr int SheetRows = 1048576, Ticked = 300;
    for (int k = 1; k <= SheetRows; ++k) {
        // Only k from 1048277 to 1048576 are ticked. The last of them has no sheet row left, so
        // 299 of the 300 reach the sheet.
        const bool ticked = k > SheetRows - Ticked;
        // Unticked rows have an empty number and no sub-texts.
        const int row = f.listView2.appendRow(ticked ? QString::number(k) : QString());
        f.listView2.setChecked(row, ticked);
        if (ticked) {
            f.listView2.setSubText(row, 1, "Decimal To Hexadecimal");
            f.listView2.setSubText(row, 2, QString::number(k, 16).toUpper());
        }
    }
    CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), office.options);
    PushButton13_Click(f.form, automation);
    EXPECT_EQ(f.messages.texts(),
              std::vector<QString>{"The export to the spreadsheet stopped: the sheet ends at row "
                                   "1048576, and 299 result rows reached it.\r\rWhat was "
                                   "written so far stays in the new workbook."});
    const auto sheets = office.openSheets();
    ASSERT_EQ(sheets.size(), 1u);
    // Sheet row k + 1 holds table row k.
    EXPECT_EQ(CellText(sheets[0], 0, SheetRows - Ticked), "");
    EXPECT_EQ(CellText(sheets[0], 0, SheetRows - Ticked + 1),
              QString::number(SheetRows - Ticked + 1));
    // The last sheet row, 1048575, holds k = 1048575, which is FFFFF in hexadecimal.
    EXPECT_EQ(CellText(sheets[0], 2, SheetRows - 1), "FFFFF") << "the sheet's last row";
}
