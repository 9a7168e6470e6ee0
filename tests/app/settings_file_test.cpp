// SPDX-License-Identifier: MIT
// The real settings file, as people and other programs leave it.
#include "settings/number_list_setting.h"
#include "support/files.h"
#include "window_fixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace radixmill;
using radixmill::testing::contentOf;
using radixmill::testing::settingsFile;
using radixmill::testing::WindowTest;
using radixmill::testing::writeFile;

namespace {

// Lines that are not settings, in the places they turn up.
const QByteArray OddFiles[] = {
    "stray line\n[Radixmill]\nShowAgain=0\n",
    "[Radixmill]\nno equals sign here\nShowAgain=0\n",
    "# a note\n[Other]\njust words\nkey=value\n",
    "\xef\xbb\xbf",                           // a byte order mark, and nothing else
    "\xef\xbb\xbf[Radixmill]\nShowAgain=0\n", // QSettings counts the mark as a line
};

void putPicture(const QString& programFolder) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    writeFile(QDir(programFolder).filePath("Splash/picture.png"), png);
}

QCheckBox* splashCheckBox() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "Splash" && top->isVisible())
            return top->findChild<QCheckBox*>("Check1");
    return nullptr;
}

} // namespace

TEST_F(WindowTest, LinesThatAreNotSettingsDoNotFailASave) {
    putPicture(programFolder.path());
    for (const QByteArray& odd : OddFiles) {
        writeFile(settingsFile(), odd);
        // Ticking "Hide this at next startup" keeps the value, and start-up goes on.
        waiter.duringWait = [] {
            QCheckBox* check = splashCheckBox();
            ASSERT_NE(check, nullptr);
            check->click();
        };
        MainWindow& w = openWindow();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(contentOf(settingsFile()).contains("ShowAgain=1")) << odd.toStdString();

        // Closing saves the list and ends without a message.
        w.form().listView1.appendRows(std::vector<QString>{"12", "FF"});
        w.close();
        EXPECT_EQ(endedWith, std::vector<int>{0}) << odd.toStdString();
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_TRUE(contentOf(settingsFile()).contains("12;FF;")) << odd.toStdString();
        // The odd lines stay, for whoever put them there.
        for (const QByteArray& line : odd.split('\n')) {
            if (!line.contains('=')) {
                EXPECT_TRUE(contentOf(settingsFile()).contains(line)) << line.toStdString();
            }
        }
        window.reset();
        endedWith.clear();
        WriteSetting(settings, ShowAgainKey, "0");
    }
}

TEST_F(WindowTest, ASettingsFileThatCannotBeWrittenIsReported) {
    QFile::remove(settingsFile());
    ASSERT_TRUE(QDir().mkpath(settingsFile())) << "a folder where the file should be";

    dialogs.expectMessages = true;
    MainWindow& w = openWindow();
    w.close();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "The settings could not be read from " + settingsFile() +
                                         ": a folder, not a regular file");
    EXPECT_EQ(dialogs.shown[1].text, "The settings could not be saved to " + settingsFile() +
                                         ": a folder, not a regular file");
    EXPECT_EQ(endedWith, std::vector<int>{1});
    window.reset();
    dialogs.shown.clear();

    // A click that cannot be kept ends start-up once the picture's time is
    // up; it never unwinds through the event loop that runs during the wait.
    putPicture(programFolder.path());
    waiter.duringWait = [] {
        QCheckBox* check = splashCheckBox();
        ASSERT_NE(check, nullptr);
        EXPECT_NO_THROW(check->click());
    };
    EXPECT_THROW(openWindow(), SettingsWriteError);
    window.reset();
    QDir(settingsFile()).removeRecursively();
}

// A value the file holds already is not written again (the file keeps its
// time, lines that are not settings stay); held in another form, it is.
TEST_F(WindowTest, AValueIsWrittenUnlessTheFileHoldsItAlready) {
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    struct Case {
        QByteArray file;
        bool rewritten;
    };
    const Case cases[] = {
        {"[Radixmill]\nZip%20Codes=\"12;FF;\"\n", false},
        {"[Radixmill]\nZip%20Codes=12;FF;\n", true}, // unquoted, ";" starts a note: "12"
        {"[Radixmill]\nZip%20Codes=\"12;FE;\"\n", true},
        {"[Radixmill]\nZip%20Codes=12;FF;, x\n", true}, // a bare list
        {"stray line\n[Radixmill]\nZip%20Codes=\"12;FF;\"\n", false},
    };
    for (const Case& c : cases) {
        writeFile(settingsFile(), c.file);
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        WriteSetting(settings, ZipCodesKey, "12;FF;");
        EXPECT_EQ(QFileInfo(settingsFile()).lastModified() != old, c.rewritten) << c.file.data();
        EXPECT_EQ(ReadSetting(settings, ZipCodesKey, {}), "12;FF;") << c.file.data();
        EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("Quillmere"))
                      .value("Radixmill/Zip Codes")
                      .typeId(),
                  QMetaType::QString)
            << c.file.data();
    }
}
