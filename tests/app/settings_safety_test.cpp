// SPDX-License-Identifier: MIT
// The settings file at the edges: things at its path that are not regular
// files, a link to one that is, a full disk, read-only files (the saved
// results' too), and the signals that end a session, sent to the window in
// this process and to the real program.
#include "app/shutdown_signals.h"
#include "settings/number_list_setting.h"
#include "support/files.h"
#include "window_fixture.h"

#include <csignal>
#include <functional>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>

using namespace radixmill;
using radixmill::testing::contentOf;
using radixmill::testing::settingsFile;
using radixmill::testing::WindowTest;
using radixmill::testing::writeFile;

namespace {

QByteArray settingsText(const QByteArray& list) {
    return "[Radixmill]\nZip%20Codes=\"" + list + "\"\n";
}

mode_t typeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

std::vector<QString> entriesOf(const ListModel& list) {
    std::vector<QString> entries;
    for (int i = 1; i <= list.entryCount(); ++i)
        entries.push_back(list.mainText(i));
    return entries;
}

} // namespace

// Nothing at the path but a regular file is opened, read or written: each is
// named at start-up and at the close, and left as it was.
TEST_F(WindowTest, ASettingsPathThatHoldsNoSettingsIsReportedAndLeftAlone) {
    QTemporaryDir elsewhere;
    const QString device = radixmill::testing::deviceCopy(elsewhere.path(), "zero", 5);
    struct Case {
        const char* what;
        std::function<bool()> make; // false: cannot be made here
        QString reason;
        mode_t type;
    };
    const Case cases[] = {
        {"a named pipe", [] { return ::mkfifo(QFile::encodeName(settingsFile()), 0600) == 0; },
         "a named pipe, not a regular file", S_IFIFO},
        {"a link to a device",
         [&] { return !device.isEmpty() && QFile::link(device, settingsFile()); },
         "a device, not a regular file", S_IFLNK},
        {"lines that are not settings",
         [] {
             writeFile(settingsFile(), "\xff\xfe\x01 binary junk\nno settings\n");
             return true;
         },
         "nothing in it can be read as settings; it is kept as it is", S_IFREG},
    };
    dialogs.expectMessages = true;
    for (const Case& c : cases) {
        QFile::remove(settingsFile());
        if (!c.make()) {
            std::printf("skipped %s: cannot be made here\n", c.what);
            continue;
        }
        const QByteArray before = c.type == S_IFREG ? contentOf(settingsFile()) : QByteArray();
        FileSettingsStore fresh; // start-up's report comes once per store
        std::swap(settings, fresh);
        MainWindow& w = openWindow();
        EXPECT_EQ(w.form().listView1.entryCount(), 0) << c.what;
        w.form().listView1.appendRows(std::vector<QString>{"12", "FF"});
        w.close();
        ASSERT_EQ(dialogs.shown.size(), 2u) << c.what;
        EXPECT_EQ(dialogs.shown[0].text,
                  "The settings could not be read from " + settingsFile() + ": " + c.reason);
        EXPECT_EQ(dialogs.shown[1].text,
                  "The settings could not be saved to " + settingsFile() + ": " + c.reason);
        EXPECT_EQ(endedWith, std::vector<int>{1}) << c.what;
        EXPECT_EQ(typeOf(settingsFile()), c.type) << c.what;
        if (c.type == S_IFLNK) {
            EXPECT_EQ(typeOf(device), mode_t(S_IFCHR)) << c.what;
        }
        if (c.type == S_IFREG) {
            EXPECT_EQ(contentOf(settingsFile()), before) << c.what;
        }
        window.reset();
        dialogs.shown.clear();
        endedWith.clear();
    }
    QFile::remove(settingsFile());
}

// Settings kept by a dotfile manager: the link stays, its target takes the
// list, and no temporary file is left in either folder.
TEST_F(WindowTest, ALinkedSettingsFileIsFollowed) {
    QTemporaryDir dotfiles;
    const QString target = dotfiles.filePath("Quillmere.conf");
    writeFile(target, "[Other]\nkey=1\n\n" + settingsText("12;FF;"));
    QFile::remove(settingsFile());
    ASSERT_TRUE(QFile::link(target, settingsFile()));

    MainWindow& w = openWindow();
    EXPECT_EQ(entriesOf(w.form().listView1), (std::vector<QString>{"12", "FF"}));
    w.form().listView1.appendRows(std::vector<QString>{"101"});
    w.close();
    EXPECT_EQ(endedWith, std::vector<int>{0});
    EXPECT_EQ(QFileInfo(settingsFile()).symLinkTarget(), target);
    EXPECT_EQ(contentOf(target), "[Other]\nkey=1\n\n" + settingsText("12;FF;101;"));
    EXPECT_EQ(QDir(dotfiles.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Quillmere.conf"});
    QFile::remove(settingsFile());
}

// A disk too full for the list keeps the former file whole and says so;
// with room again, the next close saves everything.
TEST_F(WindowTest, AFullDiskKeepsTheFormerSettingsFile) {
    QTemporaryDir disk;
    if (::mount("tmpfs", QFile::encodeName(disk.path()), "tmpfs", 0, "size=128k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    const QString target = disk.filePath("Quillmere.conf");
    writeFile(target, settingsText("1;2;3;"));
    {
        QFile filler(disk.filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
        }
        filler.resize(filler.size() - 8192); // 8 KiB free
    }
    QFile::remove(settingsFile());
    ASSERT_TRUE(QFile::link(target, settingsFile()));
    std::vector<QString> many(3000, QStringLiteral("12345678901234567890"));

    dialogs.expectMessages = true;
    openWindow().form().listView1.appendRows(many);
    window->close();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "The settings could not be saved to " + settingsFile() + ": No space left on device");
    EXPECT_EQ(endedWith, std::vector<int>{1});
    EXPECT_EQ(contentOf(target), settingsText("1;2;3;"));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"filler", "Quillmere.conf"}));

    QFile::remove(disk.filePath("filler"));
    window.reset();
    endedWith.clear();
    openWindow().form().listView1.appendRows(many);
    window->close();
    EXPECT_EQ(endedWith, std::vector<int>{0});
    EXPECT_EQ(ReadSetting(settings, ZipCodesKey, {}).count(u';'), 3003);
    window.reset();
    QFile::remove(settingsFile());
    ::umount(QFile::encodeName(disk.path()));
}

// Logging off, shutting down and Ctrl+C close the window as its close box
// does, also in the middle of a run: the list is saved, the run stops.
TEST_F(WindowTest, EndingSignalsSaveTheListAsTheCloseBoxDoes) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        for (const bool duringRun : {false, true}) {
            WriteSetting(settings, ZipCodesKey, "1;2;3;");
            MainWindow& w = openWindow();
            ShutdownSignals ending([&w] { w.close(); });
            w.form().listView1.appendRows(std::vector<QString>(3000, QStringLiteral("FF")));
            QTimer::singleShot(0, [signal] { std::raise(signal); });
            if (duringRun)
                QTest::mouseClick(control<QPushButton>("PushButton17"), Qt::LeftButton);
            QTRY_COMPARE(endedWith, std::vector<int>{0});
            EXPECT_FALSE(w.isVisible());
            if (duringRun) {
                EXPECT_LT(w.form().listView2.entryCount(), 3003) << "the run stopped";
            }
            EXPECT_EQ(ReadSetting(settings, ZipCodesKey, {}).size(), 6 + 3 * 3000);
            window.reset();
            endedWith.clear();
        }
    }
}

// The real program, ended by each signal once its window is up.
TEST(ShutdownSignals, EndTheRealProgramWithTheListSaved) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        QTemporaryDir home;
        // Restoring drops the empty entry, so the save rewrites the file.
        writeFile(home.filePath("Quillmere.conf"), settingsText("12;;FF;"));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", home.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_LOGGING_RULES", "radixmill.files.info=true");
        program.setProcessEnvironment(environment);
        program.setReadChannel(QProcess::StandardError);
        program.start(RADIXMILL_BINARY, {});
        QByteArray said;
        while (!said.contains("window shown") && program.waitForReadyRead(30000))
            said += program.readAllStandardError();
        ASSERT_TRUE(said.contains("window shown")) << said.toStdString();
        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(program.exitCode(), 0) << signal;
        EXPECT_EQ(contentOf(home.filePath("Quillmere.conf")), settingsText("12;FF;")) << signal;
    }
}

// A read-only file is refused, the save at line 120 and the list at the
// close, and kept as it was.
TEST_F(WindowTest, ReadOnlyFilesAreRefusedAndKept) {
    const bool root = ::geteuid() == 0; // root may write anything: another user's files then
    QTemporaryDir folder;
    const QString readOnly = folder.filePath("ro.txt");
    writeFile(readOnly, "former");
    writeFile(settingsFile(), settingsText("1;;")); // rewritten at the close: "1;"
    for (const QString& path :
         {folder.path(), QFileInfo(settingsFile()).path(), readOnly, settingsFile()}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path), QFileInfo(path).isDir() ? 0755 : 0444), 0);
        ASSERT_TRUE(!root || ::chown(QFile::encodeName(path), 65534, 65534) == 0);
    }
    openWindow();
    dialogs.expectMessages = true;
    dialogs.fileAnswers = {readOnly};
    EXPECT_TRUE(!root || (::setegid(65534) == 0 && ::seteuid(65534) == 0));
    QTest::mouseClick(control<QPushButton>("PushButton4"), Qt::LeftButton);
    window->close();
    ASSERT_TRUE(!root ||
                (::seteuid(0) == 0 && ::setegid(0) == 0 && ::prctl(PR_SET_DUMPABLE, 1) == 0));
    EXPECT_EQ(contentOf(readOnly) + contentOf(settingsFile()), "former" + settingsText("1;;"));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(
        "Permission denied\r\nin Radixmill11/7/2013.Form1.PushButton4_Click at line 120"));
    EXPECT_EQ(dialogs.shown[1].text,
              "The settings could not be saved to " + settingsFile() + ": Permission denied");
    EXPECT_EQ(endedWith, std::vector<int>{1});
    QFile::remove(settingsFile());
}
