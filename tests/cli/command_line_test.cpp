// End-to-end: runs the built program with arguments and looks at what it
// prints, writes and returns.
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

struct Outcome {
    int status;
    QByteArray out, err;
};

Outcome run(const QStringList& args, const QByteArray& input = {},
            std::function<void()> inChild = {}) {
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(RADIXMILL_BINARY), args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

class CommandLineTest : public ::testing::Test {
  protected:
    QString file(const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QTemporaryDir dir;
};

const QByteArray WorkedExample = "Number(s)\tConversion            \tResult\t\r\n"
                                 "255      \tDecimal To Hexadecimal\tFF    \t\r\n"
                                 "FF       \tDecimal To Hexadecimal\tFF    \t\r\n"
                                 "100      \tDecimal To Hexadecimal\t64    \t\r\n"
                                 "0        \tDecimal To Hexadecimal\t0     \t\r\n";

} // namespace

TEST_F(CommandLineTest, ConvertsTheWorkedExample) {
    const Outcome r = run({"convert", file("w.txt", "255\r\nFF\r\n1 0\r\n\r\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, WorkedExample);
    EXPECT_EQ(r.err, "");
}

TEST_F(CommandLineTest, ReadsStandardInputByTheSameRules) {
    const Outcome r =
        run({"convert", "--form", "clipboard", "--kind", "Decimal To Binary"}, "5\n\n7\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "5\tDecimal To Binary\t101\r\n"
                     "0\tDecimal To Binary\t0\r\n"
                     "7\tDecimal To Binary\t111\r\n");
    const Outcome dash = run({"convert", "--form=clipboard", "-"}, "255");
    EXPECT_EQ(dash.out, "255\tDecimal To Hexadecimal\tFF\r\n");
}

TEST_F(CommandLineTest, MixedLineEndsAndBlankLines) {
    const Outcome r = run({"convert", "--form", "clipboard", file("m.txt", "1\r\n2\n\r\n3\n")});
    EXPECT_EQ(r.out, "1\tDecimal To Hexadecimal\t1\r\n"
                     "2\tDecimal To Hexadecimal\t2\r\n"
                     "0\tDecimal To Hexadecimal\t0\r\n"
                     "3\tDecimal To Hexadecimal\t3\r\n"
                     "0\tDecimal To Hexadecimal\t0\r\n");
}

TEST_F(CommandLineTest, AMissingFileIsReportedAndTheOthersStillRead) {
    const QString a = file("a.txt", "10\r\n"), b = file("b.txt", "11\r\n");
    const Outcome r = run({"convert", "--form", "clipboard", a, dir.filePath("gone.txt"), b});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "10\tDecimal To Hexadecimal\tA\r\n11\tDecimal To Hexadecimal\tB\r\n");
    EXPECT_TRUE(r.err.contains("gone.txt: File not found")) << r.err.toStdString();
}

TEST_F(CommandLineTest, AFailedNumberKeepsItsRowAndNamesItsLine) {
    const QByteArray nines(400, '9');
    const Outcome r = run({"convert", "--kind", "Decimal To Octal", "--form", "clipboard",
                           file("a.txt", "1\r\n"), file("n%2.txt", "8\r\n" + nines + "\r\n9\r\n")});
    EXPECT_EQ(r.status, 1);
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1].simplified(), "8 Decimal To Octal 10");
    EXPECT_EQ(lines[2], nines + "\tDecimal To Octal\t\r") << "the row stays, its result empty";
    EXPECT_EQ(lines[3].simplified(), "9 Decimal To Octal 11");
    EXPECT_TRUE(r.err.contains("n%2.txt:2: Overflow")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1) << "one line per failed number";
}

TEST_F(CommandLineTest, AnyBasesNameTheirKind) {
    const Outcome custom =
        run({"convert", "--from", "3", "--to", "7", "--form", "clipboard"}, "12");
    EXPECT_EQ(custom.out, "12\tBase 3 To Base 7\t5\r\n");
    const Outcome known = run({"convert", "--from", "16", "--to", "2", "--form", "clipboard"}, "f");
    EXPECT_EQ(known.out, "f\tHexadecimal To Binary\t1111\r\n");
    const Outcome raised =
        run({"convert", "--from", "2", "--to", "36", "--form", "clipboard"}, "Z9");
    EXPECT_EQ(raised.out, "Z9\tBase 2 To Base 36\tZ9\r\n") << "the source base is raised to fit";
}

TEST_F(CommandLineTest, RefusesWhatItCannotUnderstand) {
    const QList<QStringList> wrong = {
        {},
        {"frobnicate"},
        {"convert", "--kind", "decimal to hexadecimal"},
        {"convert", "--from", "10"},
        {"convert", "--from", "1", "--to", "10"},
        {"convert", "--from", "10", "--to", "37"},
        {"convert", "--kind", "Decimal To Binary", "--from", "2", "--to", "8"},
        {"convert", "--form", "csv"},
        {"convert", "--output"},
        {"convert", "--verbose"},
        {"kinds", "extra"},
    };
    for (const QStringList& args : wrong) {
        if (args.isEmpty())
            continue; // no arguments opens the window
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("radixmill --help")) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CommandLineTest, ListsKindsAndHelps) {
    const Outcome kinds = run({"kinds"});
    EXPECT_EQ(kinds.status, 0);
    EXPECT_EQ(kinds.out.count('\n'), 12);
    EXPECT_TRUE(kinds.out.startsWith("Decimal To Hexadecimal\nDecimal To Binary\n"));
    EXPECT_TRUE(kinds.out.endsWith("Octal To Binary\n"));
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("Examples:"));
    const Outcome version = run({"--version"});
    EXPECT_TRUE(version.out.startsWith("radixmill "));
}

TEST_F(CommandLineTest, WritesTheOutputFileSafely) {
    const QString out = file("out.txt", "former");
    const Outcome r = run({"convert", "-o", out, file("w.txt", "255\r\nFF\r\n1 0\r\n\r\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), WorkedExample);
    written.close();

    // A write that fails halfway leaves the former file as it was.
    const QString kept = file("kept.txt", "former content");
    QByteArray many;
    for (int i = 0; i < 20000; ++i)
        many += QByteArray::number(i) + "\n";
    const Outcome failed = run({"convert", "--output", kept}, many, [] {
        rlimit small{16 * 1024, 16 * 1024};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    });
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains("kept.txt")) << failed.err.toStdString();
    QFile former(kept);
    ASSERT_TRUE(former.open(QIODevice::ReadOnly));
    EXPECT_EQ(former.readAll(), "former content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "no temporary file left";
}

TEST_F(CommandLineTest, ABrokenPipeEndsQuietly) {
    QByteArray many;
    for (int i = 0; i < 200000; ++i)
        many += QByteArray::number(i) + "\n";
    QProcess reader, writer;
    writer.setStandardOutputProcess(&reader);
    reader.start("head", {"-c", "10"});
    writer.start(QStringLiteral(RADIXMILL_BINARY), {"convert"});
    ASSERT_TRUE(writer.waitForStarted());
    writer.write(many);
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(60000));
    reader.waitForFinished();
    EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit) << "not killed by SIGPIPE";
    EXPECT_EQ(writer.readAllStandardError(), "");
}
