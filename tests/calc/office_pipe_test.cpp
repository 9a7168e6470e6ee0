// SPDX-License-Identifier: MIT
// The office as the export starts it: one that does not answer in time is
// ended with everything it left.
#include "app/calc_loader.h"
#include "office_fixture.h"
#include "output/spreadsheet_export.h"
#include "support/doubles.h"
#include "support/files.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace radixmill;
using namespace radixmill::testing;

namespace {

const QString NoAnswer = "The export to the spreadsheet stopped: the spreadsheet application did "
                         "not answer in time.";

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

} // namespace

TEST(OfficePipeTest, AnOfficeEndedForNotAnsweringLeavesNoFolders) {
    // The real office, without the pipe the export waits for.
    QTemporaryDir launchers, temp;
    writeFile(launchers.filePath("soffice"), "#!/bin/sh\nexec /usr/lib/libreoffice/program/soffice "
                                             "$(printf '%s\\n' \"$@\" | grep -v '^--accept=')\n");
    QFile::setPermissions(launchers.filePath("soffice"), QFile::ReadOwner | QFile::ExeOwner);
    TestOffice office;
    office.options.startTimeoutMs = 10000;
    const QByteArray path = qgetenv("PATH"), tmpdir = qgetenv("TMPDIR");
    qputenv("PATH", QFile::encodeName(launchers.path()) + ":" + path);
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    std::atomic<bool> seen = false, done = false;
    std::thread watch([&] {
        for (; !done; QThread::msleep(50))
            seen = seen || !QDir(temp.path()).entryList({"lu*.tmp"}, QDir::Dirs).isEmpty();
    });
    EXPECT_EQ(exportOneRow(office.options), std::vector<QString>{NoAnswer});
    done = true;
    watch.join();
    qputenv("PATH", path);
    tmpdir.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpdir);
    EXPECT_TRUE(seen) << "the office made its folder";
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});
    EXPECT_EQ(ProcessesMentioning(office.profile.path()), std::vector<pid_t>{});
}
