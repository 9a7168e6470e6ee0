// SPDX-License-Identifier: MIT
// Pipes and private device nodes: the window answers and closes while it
// waits, and an absent partner or an endless input ends in a report.
#include "settings/number_list_setting.h"
#include "support/files.h"
#include "window_fixture.h"

#include <QPushButton>
#include <sys/stat.h>
#include <thread>

using namespace radixmill;
using radixmill::testing::deviceCopy;
using radixmill::testing::WindowTest;

// What the other end of the path does, on a thread of its own, or the user.
enum class Partner { None, WritesLater, ReadsLater, ClosesWindow };

// Each case opens a path that could block, a FIFO or a device copy, and a partner thread or a
// timed close acts meanwhile; the check covers the first report line, the resulting list and what
// a reader received.
TEST_F(WindowTest, PipesAndDevicesNeverStopTheWindow) {
    const struct {
        bool save;        // or load
        const char* name; // a FIFO, or a copy of /dev/NAME with this minor
        unsigned minor;
        Partner partner;
        QString seen; // the report's first line, then the number list
    } cases[] = {
        {false, "fifo", 0, Partner::WritesLater, "|7,1,2,"},
        {false, "fifo", 0, Partner::None, "Nothing arrived from the pipe or device in 2 seconds|7"},
        {false, "fifo", 0, Partner::ClosesWindow, "|7"},
        {false, "zero", 5, Partner::None,
         "The file holds more than a number list can take (2 GiB)|7"},
        {false, "null", 3, Partner::None, "|7"},
        {true, "fifo", 0, Partner::ReadsLater, "|7Number(s)"},
        {true, "fifo", 0, Partner::None,
         "No program opened the pipe to read from it in 2 seconds|7"},
        {true, "fifo", 0, Partner::ClosesWindow, "|7"},
        {true, "full", 7, Partner::None, "No space left on device|7"},
    };
    std::string skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.seen.toStdString());
        const QString path = programFolder.filePath(c.name);
        // Making device nodes needs rights; when deviceCopy cannot make one, the case is noted and
        // skipped, and the skip is reported after all other cases have run.
        if (c.minor && deviceCopy(programFolder.path(), c.name, c.minor) != path) {
            skipped += std::string(c.name) + " ";
            continue;
        }
        if (!c.minor) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        // The list starts with the single entry 7, so every expected string begins with |7.
        WriteSetting(settings, ZipCodesKey, "7;");
        openWindow();
        QByteArray received;
        std::thread partner([&] {
            // The 600 ms delay lets the window reach its wait before the other end is opened.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            QFile other(path);
            if (c.partner == Partner::WritesLater && other.open(QIODevice::WriteOnly))
                other.write("1\n2\n");
            if (c.partner == Partner::ReadsLater && other.open(QIODevice::ReadOnly))
                received = other.readAll();
        });
        int answered = 0;
        QTimer ticker;
        // The ticker counts event-loop turns during the wait; in the ClosesWindow cases its fifth
        // tick, about 250 ms in, closes the window.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (++answered == 5 && c.partner == Partner::ClosesWindow)
                window->close();
        });
        ticker.start(50);
        dialogs.expectMessages = true;
        dialogs.fileAnswers = {path};
        control<QPushButton>(c.save ? "PushButton4" : "PushButton3")->click();
        // Joining before the checks makes received final and frees the path for removal.
        partner.join();
        // Only FIFO cases must show at least three ticks; device cases are exempt.
        EXPECT_TRUE(c.minor || answered >= 3) << "the window answered while it waited";
        EXPECT_EQ(endedWith.size(), c.partner == Partner::ClosesWindow ? 1u : 0u);
        // The report's first line, then the list as |first,second,...; in the first case the
        // trailing comma is a fourth, empty entry after the final newline, and received.left(9)
        // appends what a reader got.
        QStringList seen{dialogs.shown.empty() ? "" : dialogs.shown[0].text.section("\r\n", 0, 0)};
        for (int i = 1; i <= window->form().listView1.entryCount(); ++i)
            seen << (i == 1 ? "|" : ",") + window->form().listView1.mainText(i);
        EXPECT_EQ(seen.join("") + received.left(9), c.seen);
        endedWith.clear();
        dialogs.shown.clear();
        window.reset();
        QFile::remove(path);
    }
    if (!skipped.empty())
        GTEST_SKIP() << "no private device nodes here for " << skipped;
}
