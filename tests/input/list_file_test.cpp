// SPDX-License-Identifier: MIT
#include "input/file_exists.h"
#include "input/list_file.h"
#include "input/load_list_files.h"
#include "support/doubles.h"
#include "support/files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace radixmill;
using namespace Qt::StringLiterals;
using radixmill::testing::contentOf;
using radixmill::testing::entries;
using radixmill::testing::FakeForm;
using radixmill::testing::writeFile;

namespace {

// Runs SplitListText over the text and collects each entry it reports as an owned string. When a
// counter is given, the third callback increments it, so a test can see how often that callback
// fires.
std::vector<QString> split(const QString& text, int* lineFeeds = nullptr) {
    std::vector<QString> out;
    SplitListText(
        text, [&](QStringView e) { out.push_back(e.toString()); },
        [&] {
            if (lineFeeds)
                ++*lineFeeds;
        });
    return out;
}

} // namespace

// CR LF, a lone CR and a lone LF each end an entry. Text ending in CR LF or CR adds no further
// entry, but text ending in a lone LF adds a trailing empty one, and empty text gives none.
// Spaces, commas and TABs stay inside entries.
TEST(ListFileLines, FollowTheLineEndRules) {
    using V = std::vector<QString>;
    const struct {
        QString text;
        V entries;
    } cases[] = {
        {"10\r\nFF\r\n777\r\n", {"10", "FF", "777"}},
        {"10\nFF\n777\n", {"10", "FF", "777", ""}},
        {"10\nFF\n777", {"10", "FF", "777"}},
        {"10\r\n\r\n777\r\n", {"10", "", "777"}},
        {" 12 \r\n", {" 12 "}},
        {"1, 2\r\n", {"1, 2"}},
        {"", {}},
        {"\r", {""}},
        {"\r\n", {""}},
        {"\n", {"", ""}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\n\nb\n", {"a", "", "b", ""}},
        {"\ttab\t\r\n", {"\ttab\t"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(c.text), c.entries) << c.text.toStdString();
    // In "a\nb\nc\r\nd" only the two lone line feeds fire the callback; the CR LF pair does not.
    int lineFeeds = 0;
    split("a\nb\nc\r\nd", &lineFeeds);
    EXPECT_EQ(lineFeeds, 2);
}

// Each test gets a fresh temporary folder, which is removed with the fixture, and a fresh fake
// form. path joins a file name into that folder.
class ListFileTest : public ::testing::Test {
  protected:
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
    FakeForm f;
};

TEST_F(ListFileTest, LoadsAFileAfterWhatIsThere) {
    writeFile(path("a.txt"), "10\r\nFF\r\n777\r\n");
    f.addNumbers({"first"});
    LoadListFile(f.listView1, path("a.txt"), f.events, f.messages);
    // Loading twice appends the file twice after the existing entry. Because the file ends in CR
    // LF, neither load adds an empty entry.
    LoadListFile(f.listView1, path("a.txt"), f.events, f.messages);
    EXPECT_EQ(entries(f.listView1),
              (std::vector<QString>{"first", "10", "FF", "777", "10", "FF", "777"}));
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST_F(ListFileTest, AMissingFileSaysSoAndChangesNothing) {
    LoadListFile(f.listView1, path("missing.txt"), f.events, f.messages);
    EXPECT_EQ(f.messages.texts(), std::vector<QString>{"File not found"});
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(f.messages.shown[0].title, "Radixmill");
    EXPECT_EQ(f.listView1.entryCount(), 0);
}

TEST_F(ListFileTest, EventsRunAtLineFeedsAndWhatTheyAppendComesAfter) {
    writeFile(path("lf.txt"), "1\n2\n3\n");
    // The handler appends "clicked" at the second line feed, and "2" lands after it, so events at
    // a line feed run before the entry that line feed ends is appended.
    f.events.onPump = [&](int call) {
        if (call == 2)
            f.listView1.appendRow("clicked");
    };
    // A zero interval, as in the other tests here, makes every line feed pump events: three line
    // feeds, three calls.
    LoadListFile(f.listView1, path("lf.txt"), f.events, f.messages, std::chrono::milliseconds(0));
    EXPECT_EQ(f.events.calls, 3);
    EXPECT_EQ(entries(f.listView1), (std::vector<QString>{"1", "clicked", "2", "3", ""}));
}

TEST_F(ListFileTest, DecodesTheSystemEncoding) {
    // UTF-8 here; a byte order mark counts only at the start of the file.
    writeFile(path("u.txt"), "\xef\xbb\xbf\xc3\xa4\xc3\xb6\r\n\xef\xbb\xbf"
                             "2\n\xe2\x82\n");
    // The file ends in a lone LF, so the last entry is empty, as the line-end rules require.
    LoadListFile(f.listView1, path("u.txt"), f.events, f.messages);
    EXPECT_EQ(entries(f.listView1),
              (std::vector<QString>{u"\u00e4\u00f6"_s, u"\ufeff2"_s, u"\ufffd\ufffd"_s, ""}));
}

TEST_F(ListFileTest, LoadsEveryChosenFileAndReportsOnesThatFail) {
    writeFile(path("one.txt"), "1\r\n");
    QDir().mkpath(path("two.txt")); // a folder: exists, but cannot be read as a file
    writeFile(path("three.txt"), "3\r\n");
    // The multi-select answer is the folder followed by each file name, all separated by NUL
    // characters.
    f.commonDialog1.answers = {folder.path() + QChar(u'\0') + "one.txt" + QChar(u'\0') + "two.txt" +
                               QChar(u'\0') + "three.txt"};
    PushButton3_Click(f.form);
    // The folder named two.txt fails, yet loading goes on to three.txt. One error message reports
    // the failure, labelled 134 on this multi-file path.
    EXPECT_EQ(entries(f.listView1), (std::vector<QString>{"1", "3"}));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].title, "Application Error");
    EXPECT_TRUE(f.messages.shown[0].text.contains("PushButton3_Click at line 134\r\r"));
    // The busy pointer is set once for the whole batch and is restored at the end even though a
    // file failed.
    EXPECT_EQ(f.pointer.history,
              (std::vector<PointerShape>{PointerShape::Busy, PointerShape::Default}));
    ASSERT_EQ(f.commonDialog1.shown.size(), 1u);
    const auto& shown = f.commonDialog1.shown[0];
    EXPECT_TRUE(shown.open);
    EXPECT_EQ(shown.flags, 0x280201);
    EXPECT_EQ(shown.title, "Load List(s) - Hold Ctrl to select multiple list files");
    EXPECT_EQ(shown.filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    EXPECT_EQ(shown.nameBefore, "") << "cleared so a cancel can be told apart";
}

TEST_F(ListFileTest, OneChosenFileIsUsedAsGiven) {
    writeFile(path("a.txt"), "7");
    // A single answer is a full path and is loaded as it is, with no folder and NUL split.
    f.commonDialog1.answers = {path("a.txt")};
    PushButton3_Click(f.form);
    EXPECT_EQ(entries(f.listView1), std::vector<QString>{"7"});
    f.commonDialog1.answers = {path("nope.txt")};
    PushButton3_Click(f.form);
    EXPECT_EQ(f.messages.texts(), std::vector<QString>{"File not found"});
    QDir().mkpath(path("dir.txt"));
    f.commonDialog1.answers = {path("dir.txt")};
    PushButton3_Click(f.form);
    ASSERT_EQ(f.messages.shown.size(), 2u);
    // A folder chosen alone fails with label 120, not the 134 of the multi-file case, and the
    // pointer still ends at the default.
    EXPECT_TRUE(f.messages.shown[1].text.contains("at line 120\r\r"));
    EXPECT_EQ(f.pointer.shape(), PointerShape::Default);
}

TEST_F(ListFileTest, CancelDoesNothing) {
    f.addNumbers({"kept"});
    // No answer is queued, so the dialog reports a cancel. The pointer is never set busy and the
    // list keeps its entry.
    PushButton3_Click(f.form);
    EXPECT_EQ(entries(f.listView1), std::vector<QString>{"kept"});
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_TRUE(f.pointer.history.empty());
}

// Only a doubled separator right after a root, either / or a drive letter with either slash, is
// cut to one. An ordinary path comes back unchanged.
TEST(RootFolderJoin, LeavesOneSeparator) {
    EXPECT_EQ(RepairDoubledRootSeparator("//a.txt"), "/a.txt");
    EXPECT_EQ(RepairDoubledRootSeparator("C:\\\\a.txt"), "C:\\a.txt");
    EXPECT_EQ(RepairDoubledRootSeparator("C://a.txt"), "C:/a.txt");
    EXPECT_EQ(RepairDoubledRootSeparator("/home/u/a.txt"), "/home/u/a.txt");
}

// A missing file, a missing folder, an empty path and a path with an embedded NUL all give false,
// not an exception.
TEST(FileExists, AnswersWithoutThrowing) {
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "x");
    EXPECT_TRUE(FileExists(dir.filePath("a.txt")));
    EXPECT_FALSE(FileExists(dir.filePath("b.txt")));
    EXPECT_FALSE(FileExists(dir.filePath("missing/a.txt")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(QString::fromUtf8("bad\0path", 8)));
}
