// SPDX-License-Identifier: MIT
// End-to-end: runs the built program with arguments and looks at what it
// prints, writes and returns.
#include "cli/command_line_fixture.h"
#include "output/results_text.h"
#include "run/conversion_run.h"
#include "support/doubles.h"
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace radixmill::testing;

TEST_F(CommandLineTest, EachFormByteForByteFromAFileOrStandardInput) {
    // Standard input is read twice for the padded forms: through a copy.
    const QByteArray input = "255\r\nFF\r\n1 0\r\n\r\n";
    // Only the file form has a header. Both padded forms pad the number column to the widest
    // entry, here "255", so "FF" becomes "FF ".
    const struct {
        const char* form;
        QByteArray expected;
    } forms[] = {
        {"file", WorkedExample},
        {"clipboard", "255\tDecimal To Hexadecimal\tFF\r\n"
                      "FF \tDecimal To Hexadecimal\tFF\r\n"
                      "100\tDecimal To Hexadecimal\t64\r\n"
                      "0  \tDecimal To Hexadecimal\t0\r\n"},
        {"results", "FF\nFF\n64\n0\n"},
    };
    const QString path = file("w.txt", input);
    for (const auto& f : forms) {
        // The same bytes must come from three runs: a named file, implicit standard input, and the
        // explicit "-o -" and "-" spellings with the joined --form= option.
        for (const Outcome& r :
             {run({"convert", "--form", f.form, path}), run({"convert", "--form", f.form}, input),
              run({"convert", QStringLiteral("--form=%1").arg(f.form), "-o", "-", "-"}, input)}) {
            EXPECT_EQ(r.status, 0) << f.form;
            EXPECT_EQ(r.out, f.expected) << f.form;
            EXPECT_EQ(r.err, "") << f.form;
        }
    }
}

// Each line end is LF, CR LF or CR alone. Every line, empty ones included, becomes one entry.
TEST_F(CommandLineTest, LineRules) {
    const struct {
        QByteArray input, results;
    } cases[] = {
        {"1\n2\n", "1\n2\n"},               // a final line end closes the last line
        {"1\n2", "1\n2\n"},                 // ... and may be missing
        {"1\r\n2\r\n", "1\n2\n"},           // CR LF
        {"1\r2\r", "1\n2\n"},               // CR alone
        {"1\n\n2\r\n\r\n", "1\n0\n2\n0\n"}, // empty lines are entries that convert to 0
        {"1\n\r2", "1\n0\n2\n"},            // LF then CR: two line ends
        {"\n", "0\n"},
        {"", ""},
    };
    // Each case goes through standard input in the results form, so every entry shows as its
    // result alone on one line.
    for (const auto& c : cases) {
        const Outcome r = run({"convert", "--form", "results"}, c.input);
        EXPECT_EQ(r.out, c.results) << c.input.toStdString();
    }

    // A CR LF split between two blocks of the reader is one line end.
    QByteArray split = "111\r\n";
    // The string is "111\r\n" (5 bytes) followed by "7\r\n" (3 bytes each). The assert below
    // checks that this lands a CR at offset 1048575 and its LF at 1048576, so the pair straddles
    // the 1 MiB mark.
    while (split.size() < (1 << 20) + 64)
        split += "7\r\n";
    ASSERT_EQ(split.mid((1 << 20) - 1, 2), "\r\n");
    const Outcome r = run({"convert", "--form", "results", file("split.txt", split)});
    // If the straddling CR LF were taken as two line ends, an extra empty entry would add a "0"
    // row. That would raise the line count and put "\n0\n" into the output.
    EXPECT_EQ(r.out.count('\n'), split.count('\n'));
    EXPECT_FALSE(r.out.contains("\n0\n"));

    // A byte order mark is left out at the file's start only, as the window
    // reads the file.
    const Outcome marks = run({"convert", "--form", "clipboard",
                               file("marks.txt", "\xEF\xBB\xBF"
                                                 "1\n\xEF\xBB\xBF\n")});
    // The leading mark is dropped, so the first entry is "1". The second mark stays as the text of
    // its own entry, is shown as it is, and converts to 0.
    EXPECT_EQ(marks.out, "1\tDecimal To Hexadecimal\t1\r\n"
                         "\xEF\xBB\xBF\tDecimal To Hexadecimal\t0\r\n");
}

TEST_F(CommandLineTest, AFailedLineKeepsItsRowAndIsNamed) {
    // tooLong (40000 characters) is past the 32,767 limit. The 400 nines are past the largest
    // value that can be converted.
    const QByteArray nines(400, '9'), tooLong(40000, '7');
    // The "%2" in the name must come through verbatim in the messages below.
    const QString failing = file("n%2.txt", "8\n" + tooLong + "\n" + nines + "\n9\n");
    const Outcome r = run({"convert", "--kind", "Decimal To Octal", "--form", "clipboard",
                           file("a.txt", "1\r\n"), failing});
    EXPECT_EQ(r.status, 1);
    // The number column is 400 wide, taken from the nines line. The 40000-character line shows an
    // empty number cell, so it does not widen the column. "1" therefore gets 399 spaces.
    const QByteArray pad(nines.size() - 1, ' ');
    // Both failing lines keep a row with an empty result. The too-long one also shows its number
    // cell as 400 blanks.
    EXPECT_EQ(r.out, "1" + pad + "\tDecimal To Octal\t1\r\n" +                        //
                         "8" + pad + "\tDecimal To Octal\t10\r\n" +                   //
                         QByteArray(nines.size(), ' ') + "\tDecimal To Octal\t\r\n" + //
                         nines + "\tDecimal To Octal\t\r\n" +                         //
                         "9" + pad + "\tDecimal To Octal\t11\r\n");
    const QByteArray name = QFile::encodeName(failing);
    EXPECT_EQ(r.err, "radixmill: " + name + ":2: the line is longer than 32,767 characters\n" +
                         "radixmill: " + name +
                         ":3: the value is larger than the largest that can be converted (about "
                         "1.8e308)\n");
}

TEST_F(CommandLineTest, AMissingFileIsReportedAndTheOthersStillRead) {
    const QString a = file("a.txt", "10\r\n"), b = file("b.txt", "11\r\n");
    // The empty argument is treated as a file name that does not exist.
    const Outcome r = run({"convert", "--form", "clipboard", a, dir.filePath("gone.txt"), "", b});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "10\tDecimal To Hexadecimal\tA\r\n11\tDecimal To Hexadecimal\tB\r\n");
    EXPECT_TRUE(r.err.contains("gone.txt: No such file or directory\n")) << r.err.toStdString();
    // The empty name is shown quoted as '' so the message is not left with nothing before the
    // colon.
    EXPECT_TRUE(r.err.endsWith("\nradixmill: '': No such file or directory\n"))
        << "the empty name shown";
}

// These cases use the shell because they need redirections QProcess cannot set up: a closed
// standard input or output, /dev/full, and a directory given as input.
TEST_F(CommandLineTest, StreamsThatCannotBeUsedAreErrors) {
    const struct {
        QString line;
        QByteArray message;
    } cases[] = {
        {"$R convert < /", "<stdin>: Is a directory"},
        {"$R convert <&-", "<stdin>: standard input is closed"},
        {"$R convert --form results <&-", "<stdin>: standard input is closed"},
        {"$R convert /", "/: Is a directory"},
        {"seq 2 | $R convert -o /", "/: Is a directory"},
        {"seq 2 | $R convert --form results >&-", "standard output: closed"},
        // Help, version and kinds that cannot be written are failures too.
        {"$R convert --help >&-", "radixmill: standard output: closed\n"},
        {"$R --help >/dev/full", "radixmill: standard output: No space left on device\n"},
        {"$R --version >&-", "radixmill: standard output: closed\n"},
        {"$R kinds >/dev/full", "radixmill: standard output: No space left on device\n"},
        // Standard output appending to the input: refused, the input kept.
        {QStringLiteral("cd '%1' && echo 255 >n && $R convert --form results n >>n; s=$?; "
                        "cat n >&2; exit $s")
             .arg(dir.path()),
         "radixmill: n: input file is output file\n255\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = shell(c.line);
        EXPECT_EQ(r.status, 1) << c.line.toStdString();
        // Nothing reaches standard output, not even the file form's header, when no input could be
        // read.
        EXPECT_EQ(r.out, "") << "no header for nothing read: " << c.line.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

TEST_F(CommandLineTest, StopsAtOnceWhenTheReaderGoes) {
    // Endless input: only the closed pipe can end it.
    const Outcome r = shell("yes 255 | $R convert --form results | head -n 2; "
                            "echo \"${PIPESTATUS[1]}\"");
    // PIPESTATUS[1] is the program's own status. 141 is 128 + 13, the shell's code for a process
    // ended by SIGPIPE, so the program died on the closed pipe instead of running on.
    EXPECT_EQ(r.out, "FF\nFF\n141\n");
    EXPECT_EQ(r.err, "");
}

// The peak is the child's maximum resident size, which wait4 reports in kilobytes.
TEST_F(CommandLineTest, AnEndlessLineRunsInBoundedMemory) {
    // 64 MB without a line end, then one more number; the peak is compared
    // with the same run over a short line.
    auto peakKilobytes = [&](const QString& input) {
        // The spawn is direct, not through QProcess or a shell, so the usage wait4 returns belongs
        // to the program alone. Standard input is the file, and both outputs go to /dev/null.
        const QByteArray path = QFile::encodeName(input), program = QFile::encodeName(Program);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, path.constData(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("convert"),
                        const_cast<char*>("--form"), const_cast<char*>("results"), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        // Both inputs hold a line over 32,767 characters, so both runs must end with status 1. The
        // short baseline is 40000 sevens for this reason.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the long line failed";
        return usage.ru_maxrss;
    };
    // The baseline already has an over-long line, so the difference below measures only the cost
    // of the extra length.
    const long shortLine = peakKilobytes(file("short.txt", QByteArray(40000, '7') + "\n12\n"));
    const QString longLine = dir.filePath("long.txt");
    {
        // Written in pieces: this process's own size counts in a child's peak.
        QFile out(longLine);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray piece(1 << 20, '7');
        for (int i = 0; i < 64; ++i)
            out.write(piece);
        out.write("\n12\n");
    }
    const long endless = peakKilobytes(longLine);
    // 16 * 1024 kilobytes is 16 MiB, a quarter of the 64 MiB line. Holding the whole line in
    // memory would exceed it.
    EXPECT_LT(endless - shortLine, 16 * 1024) << "kilobytes more for the longer line";
}

TEST_F(CommandLineTest, ShowsProgressOnATerminalOnly) {
    // Standard error on a terminal (script's), and a job that lasts over a
    // second because its input pauses.
    const char* const job = "(echo 1; sleep 2; echo 2) | $R convert %1 --form results >/dev/null";
    const struct {
        QString line;
        bool shown;
    } cases[] = {
        {QStringLiteral("script -qec '%1' /dev/null").arg(QString::fromLatin1(job).arg("")), true},
        {QStringLiteral("script -qec '%1' /dev/null").arg(QString::fromLatin1(job).arg("-q")),
         false},
        {QString::fromLatin1(job).arg("") + " 2>&1", false},
        // Rows on the same terminal would land inside the line.
        {QStringLiteral("script -qec '%1' /dev/null")
             .arg(QString::fromLatin1(job).arg("").remove(" >/dev/null")),
         false},
    };
    for (const auto& c : cases) {
        const Outcome r = shell(c.line);
        // script copies the terminal's text into its own output. A progress line starts with a
        // carriage return so that later updates overwrite it.
        EXPECT_EQ(r.out.contains("\rradixmill: converted 2 lines, "), c.shown)
            << c.line.toStdString() << ": " << r.out.toStdString();
        if (c.shown) {
            // CR followed by ESC [K clears the line, so the terminal is left without the progress
            // text.
            EXPECT_TRUE(r.out.endsWith("\r\033[K")) << "the line is taken away at the end";
        }
    }
}

TEST_F(CommandLineTest, AnyBasesNameTheirKind) {
    const Outcome custom =
        run({"convert", "--from", "3", "--to", "7", "--form", "clipboard"}, "12");
    // With no built-in name for 3 to 7, the kind is named from the bases. 12 in base 3 is 5.
    EXPECT_EQ(custom.out, "12\tBase 3 To Base 7\t5\r\n");
    const Outcome known = run({"convert", "--from", "16", "--to", "2", "--form", "clipboard"}, "f");
    // 16 to 2 matches a named kind, so that name is used instead of the bases.
    EXPECT_EQ(known.out, "f\tHexadecimal To Binary\t1111\r\n");
    const Outcome raised =
        run({"convert", "--from", "2", "--to", "36", "--form", "clipboard"}, "Z9");
    EXPECT_EQ(raised.out, "Z9\tBase 2 To Base 36\tZ9\r\n") << "the source base is raised to fit";
}

// Every usage error exits with status 2, unlike the status 1 used for failed inputs.
TEST_F(CommandLineTest, RefusesWhatItCannotUnderstand) {
    // Option errors in getopt's words, then the line that points to help.
    const struct {
        QStringList args;
        QByteArray error;
    } worded[] = {
        {{"--frob"}, "unrecognized option '--frob'\nTry 'radixmill --help' for more"},
        {{"convert", "--frob"}, "unrecognized option '--frob'\nTry 'radixmill convert --help'"},
        {{"convert", "-x"}, "invalid option -- 'x'\n"},
        {{"convert", "-qo"}, "option requires an argument -- 'o'\n"},
        {{"convert", "--kind"}, "option '--kind' requires an argument\n"},
        {{"convert", "--quiet=1"}, "option '--quiet' doesn't allow an argument\n"},
        {{"convert", "--f", "x"}, "option '--f' is ambiguous; possibilities: '--from' '--form'\n"},
        {{"frobnicate"}, "unknown command 'frobnicate'\n"},
        {{"open", "a.txt", "--frob"}, "unrecognized option '--frob'\nTry 'radixmill --help'"},
    };
    for (const auto& w : worded) {
        SCOPED_TRACE(w.args.join(u' ').toStdString());
        const Outcome r = run(w.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.startsWith("radixmill: " + w.error)) << r.err.toStdString();
    }
    // These parse but make no sense: wrong case in a kind, --from without --to, bases outside 2 to
    // 36, a kind together with bases, an unknown form, a missing output, trailing words and an
    // empty output path.
    const QList<QStringList> wrong = {
        {"convert", "--kind", "decimal to hexadecimal"},
        {"convert", "--from", "10"},
        {"convert", "--from", "1", "--to", "10"},
        {"convert", "--from", "10", "--to", "37"},
        {"convert", "--kind", "Decimal To Binary", "--from", "2", "--to", "8"},
        {"convert", "--form", "csv"},
        {"convert", "--output"},
        {"convert", "--verbose"},
        {"kinds", "extra"},
        {"--version", "extra"},
        {"--help", "extra"},
        {"convert", "-o", ""},
    };
    for (const QStringList& args : wrong) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("radixmill: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--help'")) << r.err.toStdString();
        // A rejected command prints nothing on standard output.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CommandLineTest, ListsKindsAndHelps) {
    const Outcome kinds = run({"kinds"});
    EXPECT_EQ(kinds.status, 0);
    // The kinds list has one name per line, 12 lines in all.
    EXPECT_EQ(kinds.out.count('\n'), 12);
    EXPECT_TRUE(kinds.out.startsWith("Decimal To Hexadecimal\nDecimal To Binary\n"));
    EXPECT_TRUE(kinds.out.endsWith("Octal To Binary\n"));
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("radixmill convert"));
    // "open --help" must print the main help byte for byte.
    EXPECT_EQ(run({"open", "--help"}).out, help.out) << "without opening a window";
    const Outcome convertHelp = run({"convert", "--help"});
    EXPECT_EQ(convertHelp.status, 0);
    for (const char* part : {"--form=FORM", "--output=PATH", "--quiet", "Exit status"})
        EXPECT_TRUE(convertHelp.out.contains(part)) << part;
    const Outcome version = run({"--version"});
    EXPECT_TRUE(version.out.startsWith("radixmill "));
}

// Control characters reach the terminal as escapes, never as they are.
TEST_F(CommandLineTest, NamesLabelsAndWordsAreQuoted) {
    // The missing name contains ESC, and the label for "-" contains a newline. Both must appear in
    // the messages in the shell's $'...' quoting.
    const Outcome r =
        run({"convert", "--form", "results", "--label", "part\n2", dir.filePath("a\x1b[2J"), "-"},
            QByteArray(400, '9') + "\n");
    EXPECT_EQ(r.err, "radixmill: '" + QFile::encodeName(dir.path()) +
                         "/a'$'\\033''[2J': No such file or directory\n"
                         "radixmill: 'part'$'\\n''2':1: the value is larger than the largest "
                         "that can be converted (about 1.8e308)\n");
    // An unknown command word is shown with its escape written as \033 inside plain quotes.
    EXPECT_TRUE(run({"\x1b[2J"}).err.startsWith("radixmill: unknown command '\\033[2J'\n"));
}

// The FIFO holds the program after it has read the first file, which makes the timing of each
// change below certain.
TEST_F(CommandLineTest, AnInputChangedAfterItWasReadChangesNoRow) {
    // The second input is a pipe: the program waits on it after reading the
    // first, which changes meanwhile. Its rows and the output stay sound.
    const QString fifo = dir.filePath("second");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* what;
        std::function<void(const QString&)> change;
    } changes[] = {
        {"replaced", [&](const QString& a) { QFile::rename(file("b.txt", "1\n2\n3\n"), a); }},
        {"deleted", [](const QString& a) { QFile::remove(a); }},
        {"shortened",
         [&](const QString& a) {
             // Overwrites a.txt in place with a shorter content.
             file("a.txt", "7\n");
             (void)a;
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const QString a = file("a.txt", "255\n4096\n"), out = file("out.txt", "former");
        QProcess process;
        // -o comes after the inputs, so options are accepted after file names.
        process.start(Program, {"convert", "--form", "clipboard", a, fifo, "-o", out});
        QFile second(fifo);
        // Opening a FIFO for writing blocks until the program opens it for reading. The change
        // therefore happens only after a.txt has been read.
        ASSERT_TRUE(second.open(QIODevice::WriteOnly)); // once the program reads it
        c.change(a);
        second.write("16\n");
        second.close();
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << c.what;
        // Each of the three cases must still show the original 255 and 4096, padded to "4096"'s
        // width.
        EXPECT_EQ(contentOf(out), "255 \tDecimal To Hexadecimal\tFF\r\n"
                                  "4096\tDecimal To Hexadecimal\t1000\r\n"
                                  "16  \tDecimal To Hexadecimal\t10\r\n")
            << c.what;
    }
}

TEST_F(CommandLineTest, PaddedFormsAreTheWindowsSavedAndCopiedText) {
    // The window's run over the same list, every row ticked, rendered by the
    // window's save and copy.
    const QByteArray list = "255\n\n1 0\n-5\nzz\n" + QByteArray(300, '9') + "\n\xc3\xa9\xe9\n";
    const QString path = file("list.txt", list);
    for (const QString& kind :
         {QStringLiteral("Decimal To Binary"), QStringLiteral("Octal To Hexadecimal")}) {
        radixmill::testing::FakeForm window;
        window.combo1.text = kind;
        QStringList entries = QString::fromUtf8(list).split('\n');
        // Splitting on the final newline leaves a trailing empty string. Dropping it keeps the
        // entries equal to the lines the program reads.
        entries.removeLast();
        for (const QString& entry : entries)
            window.listView1.appendRow(entry);
        radixmill::PushButton17_Click(window.form);
        // Every row from 1 to entryCount is ticked, matching the program, which outputs every row.
        window.listView2.setChecked(1, window.listView2.entryCount(), true);
        radixmill::testing::FakeEventPump events;
        for (const auto& [form, rendered] :
             {std::pair{"file",
                        RenderResults(window.listView2, radixmill::ResultsForm::File, events)},
              std::pair{"clipboard", RenderResults(window.listView2,
                                                   radixmill::ResultsForm::Clipboard, events)}}) {
            const Outcome r = run({"convert", "--kind", kind, "--form", form, path});
            EXPECT_EQ(r.out, rendered.toUtf8()) << form << " " << kind.toStdString();
        }
    }
    // An empty list: the header line alone, as the window saves an empty table.
    EXPECT_EQ(run({"convert"}).out, "Number(s)\tConversion\tResult\t\r\n");
}

TEST_F(CommandLineTest, ASplitRunUnderGnuParallelEqualsOneRun) {
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup.sh installs it)";
    QByteArray many;
    for (int i = 0; i < 300000; ++i)
        many += QByteArray::number(i * 7919LL) +
                (i == 250001 ? QByteArray(400, '9') : QByteArray()) + "\n";
    const QString path = file("many.txt", many);
    const Outcome one = run({"convert", "--form", "results", path});
    // -k keeps the parts' output in input order, and {#} gives each job its sequence number as its
    // label. The results form prints no header, so joining the parts can equal the single run.
    const Outcome split = shell(
        QStringLiteral("parallel --will-cite --pipepart -a '%1' --block -4 -k -j 2 $R convert "
                       "--form results --label part-{#}")
            .arg(path));
    EXPECT_EQ(split.out, one.out);
    // GNU parallel's status counts failed jobs. Exactly one part holds the over-large value, so
    // the status is 1.
    EXPECT_EQ(split.status, 1) << "a failed number fails the split run too";
    // Messages from a part name it by its label, not by a file name.
    EXPECT_TRUE(split.err.startsWith("radixmill: part-")) << split.err.toStdString();
}
