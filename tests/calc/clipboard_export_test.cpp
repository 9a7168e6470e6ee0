// SPDX-License-Identifier: MIT
// The export while the program owns the system clipboard, on a real X
// display (a private Xvfb) with a real, visible LibreOffice: a new workbook
// asks the clipboard's owner for its contents, and the program must answer
// while the office works on its calls.
#include "app/calc_loader.h"
#include "app/qt_seam.h"
#include "office_fixture.h"
#include "output/copy_results.h"
#include "output/spreadsheet_export.h"
#include "support/doubles.h"
#include "support/private_display.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>

using namespace radixmill;
using namespace radixmill::testing;

namespace {

double exportSeconds(FakeForm& f, SpreadsheetAutomation& automation) {
    QElapsedTimer timer;
    timer.start();
    PushButton13_Click(f.form, automation);
    return static_cast<double>(timer.elapsed()) / 1000.0;
}

} // namespace

TEST(ClipboardExportTest, ExportAfterCopyTakesItsUsualTime) {
    TestOffice office;
    office.options.headless = false;
    office.start();
    FakeForm f;
    f.events.onPump = [](int) { QCoreApplication::processEvents(); };
    for (int i = 1; i <= 20; ++i) {
        const int row = f.listView2.appendRow(QString::number(i * 1000));
        f.listView2.setSubText(row, 1, QStringLiteral("Decimal To Hexadecimal"));
        f.listView2.setSubText(row, 2, QString::number(i * 1000, 16).toUpper());
        f.listView2.setChecked(row, true);
    }
    CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), office.options);
    // The first workbook of an office takes longer; the second one sets the
    // usual time.
    exportSeconds(f, automation);
    const double usual = exportSeconds(f, automation);

    // Whether the office asks for the clipboard in the middle of a call
    // depends on timing: each of a few copies gives it a new owner to ask.
    SystemClipboard clipboard;
    double slowest = 0;
    for (int copy = 1; copy <= 4; ++copy) {
        CopyResultsText(f.listView2, clipboard, f.events);
        ASSERT_TRUE(QGuiApplication::clipboard()->ownsClipboard());
        slowest = std::max(slowest, exportSeconds(f, automation));
    }
    std::printf("export: %.2f s usually, at most %.2f s while the clipboard is ours\n", usual,
                slowest);
    std::fflush(stdout);
    RecordProperty("usual_ms", static_cast<int>(usual * 1000));
    RecordProperty("after_copy_ms", static_cast<int>(slowest * 1000));
    EXPECT_TRUE(f.messages.shown.empty()) << ::testing::PrintToString(f.messages.texts());
    EXPECT_EQ(office.openSheets().size(), 6u);
    // Waiting on each other, the office gives up on the clipboard only after
    // its own timeout of several seconds.
    EXPECT_LT(slowest, usual + 5.0);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    PrivateDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
