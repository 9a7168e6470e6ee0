// SPDX-License-Identifier: MIT
#include "output/clear_results.h"
#include "output/copy_results.h"
#include "output/save_results.h"
#include "support/doubles.h"
#include "support/files.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/resource.h>

using namespace radixmill;
using radixmill::testing::contentOf;
using radixmill::testing::FakeForm;
using radixmill::testing::writeFile;

namespace {

class OutputTest : public ::testing::Test {
  protected:
    // Adds a results row with the fixed conversion text and the given result and check state.
    void addResult(const QString& number, const QString& result, bool checked) {
        const int row = f.listView2.appendRow(number);
        f.listView2.setSubText(row, 1, "Decimal To Hexadecimal");
        f.listView2.setSubText(row, 2, result);
        f.listView2.setChecked(row, checked);
    }
    // Collects the label of each "Application Error" message: the three characters after "at line
    // " (eight characters long), read as a number.
    std::vector<int> reportedLabels() const {
        std::vector<int> labels;
        for (const auto& m : f.messages.shown)
            if (m.title == "Application Error")
                labels.push_back(m.text.mid(m.text.indexOf("at line ") + 8, 3).toInt());
        return labels;
    }
    FakeForm f;
    QTemporaryDir folder;
};

// The file form of the worked example: 255 and 8000, both checked, converted to hexadecimal.
const QByteArray WorkedFile = "Number(s)\tConversion            \tResult\t\r\n"
                              "255      \tDecimal To Hexadecimal\tFF    \t\r\n"
                              "8000     \tDecimal To Hexadecimal\t1F40  \t\r\n";

} // namespace

TEST_F(OutputTest, SavesTheCheckedRowsInTheFileForm) {
    addResult("255", "FF", true);
    addResult("8000", "1F40", true);
    addResult("7", "7", false);
    const QString path = folder.filePath("results"); // no extension is added
    // This longer content must not survive past the new end, so the save has to replace the file
    // whole.
    writeFile(path, "an older, longer file that is replaced whole");
    // Two answers are queued, one per click, and both clicks save to the same path.
    f.commonDialog1.answers = {path, path};
    PushButton4_Click(f.form);
    EXPECT_EQ(contentOf(path), WorkedFile);
    EXPECT_EQ(f.pointer.history,
              (std::vector<PointerShape>{PointerShape::Busy, PointerShape::Default}));
    EXPECT_TRUE(f.messages.shown.empty());
    PushButton4_Click(f.form);
    EXPECT_EQ(contentOf(path), WorkedFile) << "the same table saves the same file";
    ASSERT_EQ(f.commonDialog1.shown.size(), 2u);
    const auto& shown = f.commonDialog1.shown[1];
    EXPECT_FALSE(shown.open);
    // The save dialog gets the same flag value as the load dialog's 0x280201, written here in
    // decimal.
    EXPECT_EQ(shown.flags, 2621953);
    EXPECT_EQ(shown.title, "Save");
    EXPECT_EQ(shown.filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    EXPECT_EQ(shown.nameBefore, path) << "the dialog opens on the last name";
}

TEST_F(OutputTest, AnEmptyTableSavesTheHeaderLine) {
    const QString path = folder.filePath("empty.txt");
    f.commonDialog1.answers = {path};
    PushButton4_Click(f.form);
    EXPECT_EQ(contentOf(path), "Number(s)\tConversion\tResult\t\r\n");
}

TEST_F(OutputTest, CancellingTheSaveDoesNothing) {
    // No answer is queued, so this is a cancel. The preset name is never written to, and the
    // pointer is never set busy.
    f.commonDialog1.fileName = "earlier.txt";
    PushButton4_Click(f.form);
    EXPECT_TRUE(f.pointer.history.empty());
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_FALSE(QFileInfo::exists("earlier.txt"));
}

TEST_F(OutputTest, ASaveIntoAMissingFolderIsReportedAt120) {
    addResult("1", "1", true);
    const QString path = folder.filePath("no/such/folder/r.txt");
    f.commonDialog1.answers = {path};
    PushButton4_Click(f.form);
    // A folder that does not exist fails the save, reported at label 120, and no file is left
    // behind.
    EXPECT_EQ(reportedLabels(), std::vector<int>{120});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(f.pointer.shape(), PointerShape::Default);
}

TEST_F(OutputTest, AFailedSaveLeavesTheFormerFileIntact) {
    const QString path = folder.filePath("kept.txt");
    writeFile(path, "former content");
    // An overflow while measuring: the file is never opened.
    addResult(QString(40000, '1'), "x", true);
    f.commonDialog1.answers = {path};
    PushButton4_Click(f.form);
    // 40000 characters is past the width limit, so measuring throws before any file is opened, and
    // the message begins with the error name.
    EXPECT_EQ(reportedLabels(), std::vector<int>{120});
    EXPECT_TRUE(f.messages.shown[0].text.startsWith("Overflow\r\n"));
    EXPECT_EQ(contentOf(path), "former content");

    // A write that fails halfway (the file size limit stands in for a full
    // disk): the old file stays as it was.
    f.listView2.clearRows();
    // 5000 rows at 42 bytes a line come to about 210 KB, far past the 16 KiB limit set below. Each
    // line is the padded columns of 9, 22 and 6 characters, three TABs and CR LF.
    for (int i = 0; i < 5000; ++i)
        addResult(QString::number(i), "x", true);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 16 * 1024;
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    f.commonDialog1.answers = {path};
    PushButton4_Click(f.form);
    // The limit and the handler are put back before any assertion, so a failing check cannot leave
    // them in place.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(reportedLabels(), (std::vector<int>{120, 120}));
    EXPECT_EQ(contentOf(path), "former content");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.txt"})
        << "no half-written file left behind";
    EXPECT_EQ(f.pointer.shape(), PointerShape::Default);
}

TEST_F(OutputTest, ASaveOntoADeviceWritesIntoIt) {
    // deviceCopy makes a copy of /dev/full in the temporary folder, or returns an empty path when
    // it cannot.
    const QString full = radixmill::testing::deviceCopy(folder.path(), "full", 7);
    if (full.isEmpty())
        GTEST_SKIP() << "no usable copy of /dev/full here";
    addResult("255", "FF", true);
    f.commonDialog1.answers = {full};
    PushButton4_Click(f.form);
    // Writing to /dev/full fails with ENOSPC, whose system text heads the message.
    ASSERT_EQ(reportedLabels(), std::vector<int>{120});
    EXPECT_TRUE(f.messages.shown[0].text.startsWith("No space left on device\r\n"))
        << f.messages.shown[0].text.toStdString();
    // The path stays a device, so the save wrote into it rather than replacing it.
    EXPECT_FALSE(QFileInfo(full).isFile()) << "the device was not replaced by a file";
}

TEST_F(OutputTest, CopiesTheCheckedRowsAndSaysHowToPaste) {
    addResult("255", "FF", true);
    addResult("8000", "1F40", true);
    PushButton5_Click(f.form);
    EXPECT_EQ(f.clipboard.text, QString("255 \tDecimal To Hexadecimal\tFF\r\n"
                                        "8000\tDecimal To Hexadecimal\t1F40\r\n"));
    // The clipboard is cleared once before the text is put on it.
    EXPECT_EQ(f.clipboard.clears, 1);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text,
              "Results have been copied to the clipboard.\r\rClick a text area where you normally "
              "type and press Ctrl+V to paste the clipboard.");
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(f.messages.shown[0].title, "Radixmill");
}

// An empty table copies nothing and does not clear the clipboard, yet the confirmation still
// shows.
TEST_F(OutputTest, CopyingAnEmptyTableLeavesTheClipboardAlone) {
    f.clipboard.text = "someone else's text";
    PushButton5_Click(f.form);
    EXPECT_EQ(f.clipboard.text, QString("someone else's text"));
    EXPECT_EQ(f.clipboard.clears, 0);
    EXPECT_EQ(f.messages.shown.size(), 1u) << "the confirmation still shows";

    addResult("1", "1", false);
    PushButton5_Click(f.form);
    // A table with rows but none checked does replace the clipboard, with empty text.
    EXPECT_EQ(f.clipboard.text, QString("")) << "none checked: the empty text";
}

TEST_F(OutputTest, AFailedCopyIsNotConfirmed) {
    f.clipboard.text = "before";
    // A 32768-character cell overflows the width. The copy is reported at label 106, shows no
    // confirmation, and the clipboard keeps its text.
    addResult(QString(32768, '9'), "x", true);
    PushButton5_Click(f.form);
    EXPECT_EQ(reportedLabels(), std::vector<int>{106});
    EXPECT_EQ(f.messages.shown.size(), 1u) << "no \"copied\" after a failure";
    EXPECT_EQ(f.clipboard.text, QString("before"));
}

TEST_F(OutputTest, ClearResultsEmptiesOnlyTheTable) {
    addResult("1", "1", true);
    f.addNumbers({"5"});
    // The second click, on an already empty table, shows nothing. The columns stay, and the number
    // list and the progress bar are untouched.
    PushButton2_Click(f.form);
    PushButton2_Click(f.form);
    EXPECT_EQ(f.listView2.entryCount(), 0);
    EXPECT_EQ(f.listView2.columnCount(), 3);
    EXPECT_EQ(f.listView1.entryCount(), 1);
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_TRUE(f.progressBar1.values.empty());
}
