// SPDX-License-Identifier: MIT
// The number list kept in the settings file while the user works, by the
// same rules as at the close, and never after the close's own save.
#include "app/number_list_keeper.h"
#include "settings/number_list_setting.h"
#include "support/files.h"
#include "window_fixture.h"

#include <atomic>
#include <QPushButton>
#include <QThread>
#include <QTimer>

using namespace radixmill;
using namespace radixmill::testing;

TEST_F(WindowTest, EditsAreKeptASecondAfterTheListStopsChangingByTheClosesRules) {
    const QByteArray before = "; mine\n[Radixmill]\nZip%20Codes=1;\n[Other]\nkeep=me\n";
    const QByteArray kept =
        "; mine\n[Radixmill]\nZip%20Codes=\"1;123;2;8000;\"\n[Other]\nkeep=me\n";
    const QByteArray junk = "\xff\xfe\x01 binary junk\nno settings\n";
    for (const QByteArray& start : {before, junk}) {
        SCOPED_TRACE(start.constData());
        writeFile(settingsFile(), start);
        dialogs.expectMessages = start == junk; // it cannot be read at start
        openWindow();
        control<QPushButton>("PushButton7")->click();
        QTest::qWait(300);
        EXPECT_EQ(contentOf(settingsFile()), start) << "neither at start nor at once";
        QTest::qWait(1700);
        EXPECT_EQ(contentOf(settingsFile()), start == junk ? junk : kept) << "junk stays junk";
        window->close(); // and the close says why it could not save there
        EXPECT_EQ(endedWith.back(), start == junk ? 1 : 0);
    }
    QFile::remove(settingsFile());
}

// Writes keep their order, the newest waits for the one under way, and the
// close's own save comes after both.
TEST(NumberListKeeperTest, WritesInOrderAndSettlesBeforeTheCloseSaves) {
    ListModel list;
    list.addColumn("Number(s)");
    ListItemModel rows(list);
    std::vector<QString> written; // read once `ended` says the write is done
    std::atomic<int> started{0}, ended{0};
    NumberListKeeper keeper(rows, list, [&](const ListModel& copy) {
        ++started;
        QThread::msleep(300);
        written.push_back(NumberListValue(copy));
        ++ended;
    });
    keeper.setQuietTime(std::chrono::milliseconds(10));
    keeper.start();
    list.appendRow("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return started == 1; }, 5000));
    list.appendRow("2"); // built while "1;" is written, then waits
    QTest::qWait(100);
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(20);
    keeper.settle(); // the close: "1;" has ended, "1;2;" never lands
    EXPECT_EQ(written, std::vector<QString>{"1;"});
    EXPECT_GE(ticks, 3) << "the window answers while the write ends";
    list.appendRow("3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, 5000));
    EXPECT_EQ(written.back(), "1;2;3;");
    QTest::qWait(400);
    EXPECT_EQ(started, 2) << "nothing more";
}
