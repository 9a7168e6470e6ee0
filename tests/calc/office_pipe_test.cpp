// SPDX-License-Identifier: MIT
// Whom the export talks to: only a socket of the user's own at the pipe's
// place, and only while it answers. Squatters are small listeners that
// accept and never answer: another user's (run as nobody, so those cases
// need root) or the user's own.
#include "app/calc_loader.h"
#include "calc/office_pipe.h"
#include "office_fixture.h"
#include "output/spreadsheet_export.h"
#include "support/doubles.h"
#include "support/files.h"

#include <atomic>
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTimer>
#include <sys/stat.h>
#include <thread>

using namespace radixmill;
using namespace radixmill::testing;

namespace {

// Expected both when a listener accepts but never answers within answerTimeoutMs and when the
// office never opens its pipe.
const QString NoAnswer = "The export to the spreadsheet stopped: the spreadsheet application did "
                         "not answer in time.";

// lstat is used, so a symbolic link counts as present even when its target is missing.
bool present(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The system's own, which user nobody may run too.
const QString Python = QStringLiteral("/usr/bin/python3");

// Listens at `path`, as user nobody when `foreign`; says "accepted" for
// each connection and never answers one.
class Squatter {
  public:
    Squatter(const QString& path, bool foreign) : path_(path) {
        // The script binds a Unix socket at the path and keeps each accepted connection open, so
        // the peer never sees a close. It prints "accepted" unbuffered (-u), so accepted() can
        // count each connection as soon as it is made.
        QStringList args{"-u", "-c",
                         "import socket,sys\ns=socket.socket(socket.AF_UNIX)\n"
                         "s.bind(sys.argv[1]);s.listen(8);kept=[]\n"
                         "while True: kept.append(s.accept()[0]);print('accepted')\n",
                         path};
        // setpriv runs the same interpreter as uid and gid 65534 with no supplementary groups, so
        // the socket belongs to another user.
        if (foreign)
            args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", Python} + args;
        process_.start(foreign ? "setpriv" : Python, args);
        QElapsedTimer waited;
        waited.start();
        // Waits up to ten seconds for the socket file to appear.
        while (!present(path) && waited.elapsed() < 10000)
            QThread::msleep(20);
        EXPECT_TRUE(present(path)) << "the squatter listens";
    }
    ~Squatter() {
        process_.kill();
        process_.waitForFinished();
        // Removing the socket file frees the path for the next case.
        QFile::remove(path_);
    }
    // Waits up to 300 ms for output, then counts the "accepted" lines that have arrived; output
    // read by one call is not counted again by the next.
    int accepted() {
        process_.waitForReadyRead(300);
        return static_cast<int>(process_.readAllStandardOutput().count("accepted"));
    }

  private:
    QString path_;
    QProcess process_;
};

// Exports a single ticked row, 255 to FF, and returns the message texts shown; an empty vector
// means the export finished without a message.
std::vector<QString> exportOneRow(const CalcOfficeOptions& options) {
    FakeForm f;
    const int row = f.listView2.appendRow("255");
    f.listView2.setSubText(row, 1, "Decimal To Hexadecimal");
    f.listView2.setSubText(row, 2, "FF");
    f.listView2.setChecked(row, true);
    CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), options);
    PushButton13_Click(f.form, automation);
    return f.messages.texts();
}

QString pipePath(const QString& name) {
    return QString::fromStdString(uno::PipeSocketPath(name));
}

} // namespace

TEST(OfficePipeTest, OnlyASocketOfTheUsersOwnIsSpokenTo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to start";
    enum Kind { Listener, File, Link };
    const struct {
        const char* what;
        bool foreign;
        Kind kind;
        QString message;
        int accepts;
    } cases[] = {
        {"another user's listener", true, Listener, SpreadsheetMissingText, 0},
        {"another user's file", true, File, SpreadsheetMissingText, 0},
        {"a link of the user's to a listener", false, Link, SpreadsheetMissingText, 0},
        {"the user's own listener, never answering", false, Listener, NoAnswer, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new office per case gives a fresh profile and pipe name. It is never started, so any
        // process that mentions its profile afterwards was started by the export.
        TestOffice office; // its options: a pipe name of the test's choosing
        // 1.5 s bounds the wait on the user's own silent listener.
        office.options.answerTimeoutMs = 1500;
        const QString path = pipePath(office.options.pipeName);
        QTemporaryDir elsewhere;
        // For Link, the listener sits in another folder and the pipe path is a symbolic link to
        // it.
        const QString listening = c.kind == Link ? elsewhere.filePath("socket") : path;
        std::optional<Squatter> squatter;
        if (c.kind != File)
            squatter.emplace(listening, c.foreign);
        if (c.kind == File) {
            writeFile(path, "");
            // Handing the empty file to uid and gid 65534 makes it another user's file.
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        if (c.kind == Link) {
            ASSERT_TRUE(QFile::link(listening, path));
        }
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(exportOneRow(office.options), std::vector<QString>{c.message});
        EXPECT_LT(timer.elapsed(), 6000) << "no wait for a start";
        if (squatter) {
            // A count of 0 means the export never connected; the user's own listener is expected
            // to get exactly one connection.
            EXPECT_EQ(squatter->accepted(), c.accepts);
        }
        EXPECT_EQ(ProcessesMentioning(office.profile.path()), std::vector<pid_t>{});
        // The File and Link cases leave a path that no Squatter removes.
        QFile::remove(path);
    }
}

TEST(OfficePipeTest, ASquatterOnTheFormerFixedNameGetsNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to start";
    Squatter squatter(pipePath("radixmill"), true);
    TestOffice office;
    office.options.pipeName.clear(); // the program's own choice
    // With the umask at 0, the 0700 mode checked below cannot come from the process umask and must
    // be set by the export itself.
    const mode_t umask = ::umask(0);
    EXPECT_EQ(exportOneRow(office.options), std::vector<QString>{});
    ::umask(umask);
    EXPECT_EQ(squatter.accepted(), 0);

    // The office the export started listens on a name no one could guess,
    // on a socket only the user may reach.
    const std::vector<pid_t> offices = ProcessesMentioning(office.profile.path());
    ASSERT_FALSE(offices.empty());
    // The pipe name is "radixmill_" followed by 32 lowercase hexadecimal digits.
    const QRegularExpression accepting("--accept=pipe,name=(radixmill_[0-9a-f]{32});urp;");
    const auto match = accepting.match(QString::fromUtf8(
        contentOf(QStringLiteral("/proc/%1/cmdline").arg(offices.back())).replace('\0', ' ')));
    ASSERT_TRUE(match.hasMatch());
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipePath(match.captured(1))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    office.options.pipeName = match.captured(1);
    // The context is kept, so openSheets reads the workbook through this connection to the office
    // the export started.
    office.context = uno::ConnectToOffice(office.options, false);
    const auto sheets = office.openSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(CellText(sheets[0], 2, 1), "FF");
}

TEST(OfficePipeTest, ClosingTheProgramDuringACallEndsTheExportAtOnce) {
    TestOffice office;
    // Ten minutes: within the test's time, only the program ending can stop the wait on the silent
    // listener.
    office.options.answerTimeoutMs = 600000;
    Squatter silent(pipePath(office.options.pipeName), false);
    int argc = 1;
    char name[] = "calc_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    // What closing the window does: every event loop is told to end.
    QTimer::singleShot(1000, [] { QCoreApplication::exit(0); });
    QElapsedTimer timer;
    timer.start();
    auto automation = std::make_unique<CalcModuleAutomation>(QStringLiteral(RADIXMILL_CALC_MODULE),
                                                             office.options);
    FakeForm f;
    f.listView2.appendRow("1");
    EXPECT_THROW(PushButton13_Click(f.form, *automation), WindowClosed);
    // Destroying the automation is inside the five-second limit too.
    automation.reset();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(silent.accepted(), 1);
}

TEST(OfficePipeTest, AnOfficeEndedForNotAnsweringLeavesNoFolders) {
    // The real office, without the pipe the export waits for.
    QTemporaryDir launchers, temp;
    // Runs the real office with every --accept argument filtered out, so the pipe the export waits
    // for never appears.
    writeFile(launchers.filePath("soffice"), "#!/bin/sh\nexec /usr/lib/libreoffice/program/soffice "
                                             "$(printf '%s\\n' \"$@\" | grep -v '^--accept=')\n");
    QFile::setPermissions(launchers.filePath("soffice"), QFile::ReadOwner | QFile::ExeOwner);
    TestOffice office;
    office.options.startTimeoutMs = 10000;
    const QByteArray path = qgetenv("PATH"), tmpdir = qgetenv("TMPDIR");
    qputenv("PATH", QFile::encodeName(launchers.path()) + ":" + path);
    // TMPDIR points into a folder of the test's own, so the office's temporary folders can be
    // watched and counted.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    std::atomic<bool> seen = false, done = false;
    // Polls every 50 ms for an "lu*.tmp" folder, because the office may remove it again before the
    // export returns; the flags are atomic because they are shared between two threads.
    std::thread watch([&] {
        for (; !done; QThread::msleep(50))
            seen = seen || !QDir(temp.path()).entryList({"lu*.tmp"}, QDir::Dirs).isEmpty();
    });
    EXPECT_EQ(exportOneRow(office.options), std::vector<QString>{NoAnswer});
    done = true;
    watch.join();
    qputenv("PATH", path);
    // An unset TMPDIR is unset again rather than set to an empty value.
    tmpdir.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpdir);
    EXPECT_TRUE(seen) << "the office made its folder";
    // Once the office has been ended, nothing it made may remain in the temporary folder, hidden
    // entries included.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});
    EXPECT_EQ(ProcessesMentioning(office.profile.path()), std::vector<pid_t>{});
}
