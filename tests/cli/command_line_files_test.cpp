// SPDX-License-Identifier: MIT
// End-to-end: the output file the built program writes, replaces or writes
// into, and whose files it refuses.
#include "cli/command_line_fixture.h"
#include "support/files.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace radixmill::testing;

TEST_F(CommandLineTest, WritesTheOutputFileSafely) {
    const QString out = file("out.txt", "former");
    const Outcome r = run({"convert", "-o", out, file("w.txt", "255\r\nFF\r\n1 0\r\n\r\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contentOf(out), WorkedExample);

    // A write that fails halfway leaves the former file as it was.
    const QString kept = file("kept.txt", "former content");
    QByteArray many;
    for (int i = 0; i < 200000; ++i)
        many += QByteArray::number(i) + "\n";
    const QString input = file("many.txt", many);
    // The padded form's own temporary file (its results) stays under the
    // limit, its output does not.
    const struct {
        const char* form;
        rlim_t limit;
        const char* error;
    } cases[] = {{"file", 4 << 20, "kept.txt: File too large"},
                 {"results", 16 << 10, "kept.txt: File too large"},
                 // The rows of the first pass do not fit: nothing is written.
                 {"clipboard", 1 << 20, "cannot keep the rows of the first pass: File too large"}};
    for (const auto& [form, limit, error] : cases) {
        SCOPED_TRACE(form);
        const Outcome failed =
            run({"convert", "--form", form, "--output", kept, input}, {}, [limit] {
                rlimit small{limit, limit};
                std::signal(SIGXFSZ, SIG_IGN);
                setrlimit(RLIMIT_FSIZE, &small);
            });
        EXPECT_EQ(failed.status, 1);
        EXPECT_TRUE(failed.err.contains(error)) << failed.err.toStdString();
        EXPECT_EQ(contentOf(kept), "former content");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4) << "no temporary file left";
    }

    // Replaced only at the end, the output may be one of the inputs.
    const QString own = file("own.txt", "255\n16\n");
    EXPECT_EQ(run({"convert", "--form", "results", "-o", own, own}).status, 0);
    EXPECT_EQ(contentOf(own), "FF\n10\n");
}

TEST_F(CommandLineTest, DevicesAndPipesAreWrittenIntoNeverReplaced) {
    const QString null = radixmill::testing::deviceCopy(dir.path(), "null", 3),
                  full = radixmill::testing::deviceCopy(dir.path(), "full", 7);
    if (null.isEmpty() || full.isEmpty())
        GTEST_SKIP() << "no usable device copies here";
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray fromPipe;
    std::thread reader([&] { fromPipe = contentOf(fifo); });

    const struct {
        QString path;
        int status;
        QByteArray error;
    } cases[] = {
        {null, 0, ""},
        {full, 1, ": No space left on device\n"},
        {fifo, 0, ""},
    };
    for (const auto& c : cases) {
        const Outcome r = run({"convert", "--form", "results", "-o", c.path}, "255\n");
        EXPECT_EQ(r.status, c.status) << c.path.toStdString();
        EXPECT_TRUE(r.err.endsWith(c.error)) << r.err.toStdString();
        const QFileInfo after(c.path);
        EXPECT_TRUE(after.exists() && !after.isFile()) << "still no regular file";
    }
    reader.join();
    EXPECT_EQ(fromPipe, "FF\n");
    // A device is never "the same file" as an input.
    const Outcome same = run({"convert", "--form", "results", "-o", null, null});
    EXPECT_EQ(same.status, 0) << same.err.toStdString();
}

TEST_F(CommandLineTest, AFileInAFolderWithoutWriteRightIsWrittenInPlace) {
    // Root may write anywhere: the run drops to the unprivileged user.
    const bool root = geteuid() == 0;
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath("locked"), target = folder + "/results.txt";
    const QByteArray former = "255\n4096\n16\n", targetPath = QFile::encodeName(target);
    radixmill::testing::writeFile(target, former);
    ASSERT_EQ(chmod(targetPath.constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // Written in place only once every input is read, the output may be
    // one of them, and is left alone when nothing is read.
    const struct {
        QStringList args;
        bool inputIsTarget; // standard input redirected from the target
        int status;
        QByteArray content, error;
    } cases[] = {
        {{"--form", "results", "-o", target}, false, 0, "FF\n", ""},
        {{"--form", "results", "-o", target, target}, false, 0, "FF\n1000\n10\n", ""},
        {{"--form", "results", "-o", target, target, target},
         false,
         0,
         "FF\n1000\n10\nFF\n1000\n10\n",
         ""},
        {{"--form", "results", "-o", target, "-"}, true, 0, "FF\n1000\n10\n", ""},
        {{"--form", "results", "-o", target, dir.filePath("gone")},
         false,
         1,
         former,
         QFile::encodeName(dir.filePath("gone")) + ": No such file or directory\n"},
    };
    const QByteArray temporaryFolder = QFile::encodeName(QDir::tempPath());
    bool unreachable = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        radixmill::testing::writeFile(target, former);
        const Outcome r = run(QStringList{"convert"} + c.args, c.inputIsTarget ? "" : "255\n", [&] {
            if (c.inputIsTarget && dup2(open(targetPath.constData(), O_RDONLY), 0) != 0)
                _exit(98);
            if (root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                _exit(99);
            // The unprivileged user may not reach the program, the folder, or
            // the temporary folder where content to be written in place waits.
            if (access(RADIXMILL_BINARY, X_OK) != 0 || access(targetPath.constData(), W_OK) != 0 ||
                access(temporaryFolder.constData(), W_OK | X_OK) != 0)
                _exit(77);
        });
        if ((unreachable = r.status == 77))
            break;
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_EQ(contentOf(target), c.content) << what;
        EXPECT_EQ(r.err, c.error.isEmpty() ? "" : "radixmill: " + c.error) << what;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"results.txt"});
    }
    chmod(QFile::encodeName(folder).constData(), 0755);
    if (unreachable)
        GTEST_SKIP() << "the unprivileged user cannot reach the program, the folder or TMPDIR";
}

// Another user's pipe or file in a sticky folder everyone may write is not
// opened; another user's file on a full disk keeps its content.
TEST_F(CommandLineTest, OthersFilesAreRefusedOrKeptWhole) {
    const QString shared = dir.filePath("shared"), disk = dir.filePath("disk");
    QDir().mkpath(disk);
    if (geteuid() != 0 ||
        ::mount("tmpfs", QFile::encodeName(disk), "tmpfs", 0, "size=64k,mode=755") != 0)
        GTEST_SKIP() << "needs root for another user's files and a small disk";
    const QString fifo = shared + "/fifo", planted = shared + "/planted", full = disk + "/out.txt";
    ASSERT_TRUE(QDir().mkpath(shared) && chmod(QFile::encodeName(shared), 01777) == 0 &&
                mkfifo(QFile::encodeName(fifo), 0666) == 0);
    radixmill::testing::writeFile(disk + "/filler", QByteArray(40 << 10, 'x'));
    for (const QString& path : {planted, full})
        radixmill::testing::writeFile(path, "former");
    for (const QString& path : {fifo, planted, full})
        ASSERT_EQ(chown(QFile::encodeName(path), 65534, 65534), 0);
    // With a reader, a pipe opened by mistake would take the rows at once.
    const int reader = ::open(QFile::encodeName(fifo), O_RDONLY | O_NONBLOCK);
    const QString input = file("many.txt", QByteArray("123456789\n").repeated(5000));
    for (const auto& [path, reason] : {std::pair{fifo, "Permission denied"},
                                       {planted, "Permission denied"},
                                       {full, "No space left on device"}}) {
        const Outcome r = run({"convert", "--form", "results", "-o", path, input});
        EXPECT_EQ(r.status, 1) << path.toStdString();
        EXPECT_EQ(r.err, "radixmill: " + QFile::encodeName(path) + ": " + reason + "\n");
    }
    ::close(reader);
    EXPECT_EQ(contentOf(planted) + contentOf(full), "formerformer");
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "out.txt"}));
    ::umount(QFile::encodeName(disk));
}

TEST_F(CommandLineTest, FileNamesKeepTheirBytesInEveryLocale) {
    // "\xe9" is no UTF-8: a name made of it must reach that file and no
    // other (the folder then holds exactly the two names).
    for (const char* locale : {"C", "C.UTF-8"}) {
        const Outcome r = shell(
            QStringLiteral("cd '%1' && rm -f ./* && printf '255\\n' >$'in\\xe9' && LC_ALL=%2 $R "
                           "convert --form results -o $'out\\xe9' $'in\\xe9' && cat $'out\\xe9' && "
                           "ls -A | wc -l; LC_ALL=%2 $R convert $'gone\\xe9'")
                .arg(dir.path(), QString::fromLatin1(locale)));
        EXPECT_EQ(r.out, "FF\n2\n") << locale;
        EXPECT_EQ(r.err, "radixmill: 'gone'$'\\351': No such file or directory\n") << locale;
    }
}
