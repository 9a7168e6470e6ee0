// SPDX-License-Identifier: MIT
// The main window under a real window manager on a private X display: the
// manager frames the window while mapping it, after the program has placed
// it; another program's clipboard is pasted across the display server.
// Runs where Xvfb and openbox are installed and is skipped elsewhere.
#include "settings/number_list_setting.h"
#include "support/files.h"
#include "support/private_display.h"
#include "window_fixture.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace radixmill;
using namespace radixmill::testing;

namespace {

bool managed = false; // set once by main before any test runs

class FramedWindowTest : public WindowTest {
  protected:
    SystemClipboard systemClipboard; // the display server's, for the paste
};

TEST_F(FramedWindowTest, CentresTheWindowByTheFrameTheManagerGaveIt) {
    if (!managed)
        GTEST_SKIP() << "needs Xvfb and openbox";
    MainWindow& w = openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWindow* handle = w.windowHandle();
    const QRect screen = w.screen()->geometry();
    auto gaps = [&] {
        const QRect outer = handle->frameGeometry();
        return QMargins(outer.left() - screen.left(), outer.top() - screen.top(),
                        screen.right() - outer.right(), screen.bottom() - outer.bottom());
    };
    // The frame is reported by the manager, the position by the X server;
    // the window is centred once both are in.
    const bool centred = QTest::qWaitFor(
        [&] {
            const QMargins g = gaps();
            return !handle->frameMargins().isNull() && std::abs(g.left() - g.right()) <= 1 &&
                   std::abs(g.top() - g.bottom()) <= 1;
        },
        5000);
    const QMargins g = gaps();
    EXPECT_TRUE(centred) << "frame " << handle->frameMargins().top() << " px at the top; gaps left "
                         << g.left() << " right " << g.right() << " top " << g.top() << " bottom "
                         << g.bottom();
}

// A million lines reach the window in one property of the X server, three
// million (over 16 MB) in pieces; bench/window_driver times them.
TEST_F(FramedWindowTest, PastesMillionsOfLinesFromAnotherProgramsClipboard) {
    if (!managed)
        GTEST_SKIP() << "needs Xvfb and openbox";
    windowClipboard = &systemClipboard;
    for (const int lines : {1000000, 3000000}) {
        QByteArray text;
        for (int i = 1; i <= lines; ++i)
            text += QByteArray::number(i) + (i % 2 ? "\r\n" : "\n");
        writeFile(programFolder.filePath("lines.txt"), text);
        QProcess owner;
        owner.start(QStringLiteral(RADIXMILL_CLIPBOARD_OWNER),
                    {programFolder.filePath("lines.txt")});
        ASSERT_TRUE(owner.waitForReadyRead(30000)) << "the clipboard's owner did not start";
        WriteSetting(settings, ZipCodesKey, "kept;");
        MainWindow& w = openWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(control("ListView1"), Qt::Key_V, Qt::ControlModifier);
        const ListModel& numbers = w.form().listView1;
        ASSERT_EQ(numbers.entryCount(), 1 + lines + 1) << "the last lone LF adds an empty entry";
        EXPECT_EQ(numbers.mainText(2), "1");
        EXPECT_EQ(numbers.mainText(1 + lines), QString::number(lines));
        owner.terminate();
        owner.waitForFinished();
        window.reset();
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    PrivateDisplay display;
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!::testing::GTEST_FLAG(list_tests) &&
        !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() && !manager.isEmpty()) {
        if (!display.start() || !display.startWindowManager(manager)) {
            std::fprintf(stderr, "Xvfb with openbox could not be started\n");
            return 1;
        }
        managed = true;
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome.path());
    return RUN_ALL_TESTS();
}
