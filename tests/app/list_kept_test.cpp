// SPDX-License-Identifier: MIT
// The number list kept in the settings file while the user works, by the
// same rules as at the close, and never after the close's own save.
#include "app/number_list_keeper.h"
#include "settings/number_list_setting.h"
#include "window_fixture.h"

#include <atomic>
#include <mutex>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace radixmill;
using radixmill::testing::settingsFile;
using radixmill::testing::WindowTest;

namespace {

QByteArray settingsBytes() {
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSettings(const QByteArray& bytes) {
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST_F(WindowTest, EditsAreKeptASecondAfterTheListStopsChangingWithOtherLinesKept) {
    const QByteArray before = "; mine\n[Radixmill]\nZip%20Codes=1;\n[Other]\nkeep=me\n";
    writeSettings(before);
    openWindow();
    control<QPushButton>("PushButton7")->click();
    QTest::qWait(300);
    EXPECT_EQ(settingsBytes(), before) << "neither at start nor at once";
    EXPECT_TRUE(QTest::qWaitFor([] { return settingsBytes().contains("1;123;2;8000;"); }, 5000));
    EXPECT_TRUE(settingsBytes().startsWith("; mine\n[Radixmill]\n"));
    EXPECT_TRUE(settingsBytes().endsWith("[Other]\nkeep=me\n"));

    // A file that holds no settings is left as it is, and the close says so.
    window.reset();
    const QByteArray junk = "\xff\xfe\x01 binary junk\nno settings\n";
    writeSettings(junk);
    dialogs.expectMessages = true;
    openWindow();
    control<QPushButton>("PushButton7")->click();
    QTest::qWait(2000);
    EXPECT_EQ(settingsBytes(), junk);
    window->close();
    EXPECT_EQ(endedWith, std::vector<int>{1});
    EXPECT_EQ(settingsBytes(), junk);
    QFile::remove(settingsFile());
}

// Writes keep their order, the newest waits for the one under way, and the
// close's own save comes after both.
TEST(NumberListKeeperTest, WritesInOrderAndSettlesBeforeTheCloseSaves) {
    ListModel list;
    list.addColumn("Number(s)");
    ListItemModel rows(list);
    std::mutex guard;
    std::vector<QString> written;
    std::atomic<int> started{0};
    auto writes = [&] {
        const std::lock_guard lock(guard);
        return written;
    };
    NumberListKeeper keeper(rows, list, [&](const QString& value) {
        ++started;
        QThread::msleep(300);
        const std::lock_guard lock(guard);
        written.push_back(value);
    });
    keeper.setQuietTime(std::chrono::milliseconds(10));
    keeper.start();
    list.appendRow("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return started == 1; }, 5000));
    list.appendRow("2"); // built while "1;" is written, then waits
    QTest::qWait(100);
    keeper.settle(); // the close: "1;" has ended, "1;2;" never lands
    EXPECT_EQ(writes(), std::vector<QString>{"1;"});
    list.appendRow("3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return writes().size() == 2; }, 5000));
    EXPECT_EQ(writes().back(), "1;2;3;");
    QTest::qWait(400);
    EXPECT_EQ(started, 2) << "nothing more";
}
