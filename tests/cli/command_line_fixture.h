// SPDX-License-Identifier: MIT
// The built program run with arguments and input, as a shell would run it,
// for the command line's end-to-end tests.
#pragma once

#include "support/files.h"

#include <functional>
#include <gtest/gtest.h>
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace radixmill::testing {

inline const QString Program = QStringLiteral(RADIXMILL_BINARY);

struct Outcome {
    int status;
    QByteArray out, err;
};

inline Outcome run(const QStringList& args, const QByteArray& input = {},
                   std::function<void()> inChild = {}) {
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(Program, args);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// A shell line with the program as "$R", for redirections QProcess cannot
// set up; the output is the shell's.
inline Outcome shell(const QString& line) {
    QProcess process;
    process.setProcessEnvironment([] {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("R"), Program);
        return env;
    }());
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), line});
    EXPECT_TRUE(process.waitForFinished(60000)) << line.toStdString();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

class CommandLineTest : public ::testing::Test {
  protected:
    QString file(const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        radixmill::testing::writeFile(path, content);
        return path;
    }
    QTemporaryDir dir;
};

inline const QByteArray WorkedExample = "Number(s)\tConversion            \tResult\t\r\n"
                                        "255      \tDecimal To Hexadecimal\tFF    \t\r\n"
                                        "FF       \tDecimal To Hexadecimal\tFF    \t\r\n"
                                        "100      \tDecimal To Hexadecimal\t64    \t\r\n"
                                        "0        \tDecimal To Hexadecimal\t0     \t\r\n";

} // namespace radixmill::testing
