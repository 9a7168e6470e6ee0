// SPDX-License-Identifier: MIT
// A LibreOffice instance of a test's own: a temporary profile, a pipe of its
// own, its own process group. Every office process that used the profile is
// ended with it, also one the program under test started.
#pragma once

#include "calc/calc_module.h"
#include "calc/uno_office.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/text/XText.hpp>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <signal.h>
#include <unistd.h>
#include <vector>

namespace radixmill::testing {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// The ids of running processes whose command line mentions `needle`.
inline std::vector<pid_t> ProcessesMentioning(const QString& needle) {
    std::vector<pid_t> found;
    const QByteArray wanted = needle.toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid || pid == ::getpid())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        if (cmdline.readAll().contains(wanted)) {
            // A zombie has ended already; only its parent has not asked yet.
            QFile status(QStringLiteral("/proc/%1/stat").arg(entry));
            if (status.open(QIODevice::ReadOnly) && status.readAll().contains(") Z "))
                continue;
            found.push_back(pid);
        }
    }
    return found;
}

inline QString CellText(const Reference<css::sheet::XSpreadsheet>& sheet, int column, int row) {
    Reference<css::text::XText> cell(sheet->getCellByPosition(column, row), UNO_QUERY_THROW);
    const rtl::OUString s = cell->getString();
    return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}

class TestOffice {
  public:
    // Options for an office with this profile and pipe, not yet started.
    TestOffice() {
        options.pipeName = QStringLiteral("radixmill_test_%1_%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(reinterpret_cast<quintptr>(this));
        options.userInstallation = QUrl::fromLocalFile(profile.path()).toString();
        options.headless = true;
        options.startTimeoutMs = 120000;
        // Without the office's build id in it, a new profile makes the
        // office restart once it has set the profile up, dropping every
        // connection made before.
        QFile versions(QStringLiteral("/usr/lib/libreoffice/program/versionrc"));
        QDir(profile.path()).mkpath(QStringLiteral("user/extensions"));
        QFile buildId(profile.filePath(QStringLiteral("user/extensions/buildid")));
        if (versions.open(QIODevice::ReadOnly) && buildId.open(QIODevice::WriteOnly))
            for (const QByteArray& line : versions.readAll().split('\n'))
                if (line.startsWith("buildid="))
                    buildId.write(line.mid(8).trimmed());
    }
    ~TestOffice() {
        // Ended, not asked to quit: a visible office would ask about the
        // unsaved workbooks first.
        if (office.processId() > 0)
            ::kill(-static_cast<pid_t>(office.processId()), SIGKILL);
        office.waitForFinished(10000);
        for (pid_t pid : ProcessesMentioning(profile.path()))
            ::kill(pid, SIGKILL);
    }

    // Starts the office (with windows on the display when not headless) and
    // waits until it answers.
    void start() {
        office.setChildProcessModifier([] { ::setsid(); });
        QStringList args{"--invisible",
                         "--norestore",
                         "--nologo",
                         "--nodefault",
                         QStringLiteral("--accept=pipe,name=%1;urp;").arg(options.pipeName),
                         QStringLiteral("-env:UserInstallation=%1").arg(options.userInstallation)};
        if (options.headless)
            args.prepend(QStringLiteral("--headless"));
        office.start(QStringLiteral("soffice"), args);
        if (!office.waitForStarted())
            throw SpreadsheetError("soffice did not start");
        QElapsedTimer waited;
        waited.start();
        while (!context.is()) {
            try {
                context = uno::ConnectToOffice(options, false);
            } catch (const SpreadsheetError&) {
                if (waited.elapsed() > options.startTimeoutMs)
                    throw;
                QThread::msleep(250);
            }
        }
        // Not kept: objects of one office reached through two connections of
        // one process are merged, so the program's calls would travel over
        // this connection instead of its own.
        context.clear();
    }

    // Every spreadsheet document the office has open, through `context` or
    // else a connection that lasts while they are held.
    std::vector<Reference<css::sheet::XSpreadsheetDocument>> openDocuments() {
        std::vector<Reference<css::sheet::XSpreadsheetDocument>> documents;
        const Reference<css::uno::XComponentContext> reached =
            context.is() ? context : uno::ConnectToOffice(options, false);
        Reference<css::container::XEnumerationAccess> components(
            css::frame::Desktop::create(reached)->getComponents(), UNO_QUERY_THROW);
        Reference<css::container::XEnumeration> each = components->createEnumeration();
        while (each->hasMoreElements())
            if (Reference<css::sheet::XSpreadsheetDocument> document(each->nextElement(),
                                                                     UNO_QUERY);
                document.is())
                documents.push_back(document);
        return documents;
    }

    // The first sheet of each.
    std::vector<Reference<css::sheet::XSpreadsheet>> openSheets() {
        std::vector<Reference<css::sheet::XSpreadsheet>> sheets;
        for (const auto& document : openDocuments()) {
            Reference<css::container::XIndexAccess> all(document->getSheets(), UNO_QUERY_THROW);
            sheets.emplace_back(all->getByIndex(0), UNO_QUERY_THROW);
        }
        return sheets;
    }

    QTemporaryDir profile;
    CalcOfficeOptions options;
    QProcess office;
    Reference<css::uno::XComponentContext> context;
};

} // namespace radixmill::testing
