// SPDX-License-Identifier: MIT
#include "calc/uno_office.h"

#include "calc/office_process.h"
#include "core/platform.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <rtl/ustring.hxx>
#include <string>

namespace radixmill::uno {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

constexpr char ProgramFolder[] = "/usr/lib/libreoffice/program";
constexpr qint64 HandOverMilliseconds = 10000;

OUString toOUString(const QString& text) {
    return OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                    static_cast<sal_Int32>(text.size()));
}

// The local UNO environment, set up once per process. The bootstrap file
// must be named before the first UNO call, or the first remote call fails.
Reference<css::uno::XComponentContext> localContext() {
    static std::once_flag once;
    static Reference<css::uno::XComponentContext> context;
    std::call_once(once, [] {
        // An office that goes away leaves the bridge writing into a closed
        // pipe: that must come back as a failed call, not end this process.
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
        ::setenv("URE_BOOTSTRAP",
                 (std::string("vnd.sun.star.pathname:") + ProgramFolder + "/fundamentalrc").c_str(),
                 0);
        context = cppu::defaultBootstrap_InitialComponentContext();
    });
    return context;
}

QString officeProgram() {
    QString inPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!inPath.isEmpty())
        return inPath;
    return QDir(QString::fromLatin1(ProgramFolder)).filePath(QStringLiteral("soffice"));
}

bool launcherPresent() {
    return QFileInfo(officeProgram()).isExecutable();
}

QStringList officeArguments(const CalcOfficeOptions& options) {
    QStringList args{QStringLiteral("--accept=pipe,name=%1;urp;").arg(options.pipeName),
                     QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                     QStringLiteral("--nodefault")};
    if (options.headless)
        args << QStringLiteral("--headless") << QStringLiteral("--invisible");
    if (!options.userInstallation.isEmpty())
        args << QStringLiteral("-env:UserInstallation=%1").arg(options.userInstallation);
    return args;
}

std::shared_ptr<OfficeLauncher> startLauncher(const QStringList& args, bool quiet = false) {
    const QString program = officeProgram();
    if (!QFileInfo(program).isExecutable())
        return nullptr;
    return OfficeLauncher::Start(program, args, quiet);
}

template <class Call> auto onThread(OfficeThread* thread, Call&& call) {
    return thread ? thread->run(std::forward<Call>(call)) : call();
}

Reference<css::uno::XComponentContext> bootstrapped(OfficeThread* thread) {
    Reference<css::uno::XComponentContext> local;
    try {
        local = onThread(thread, [] { return localContext(); });
    } catch (const css::uno::Exception&) {
    }
    if (!local.is())
        throw SpreadsheetMissing("the office's libraries could not be started");
    return local;
}

} // namespace

void RethrowAsSpreadsheetError() {
    try {
        throw;
    } catch (const css::lang::DisposedException&) {
        throw SpreadsheetError("the spreadsheet application was closed");
    } catch (const css::lang::IndexOutOfBoundsException&) {
        throw SpreadsheetError("the sheet has no room for more rows");
    } catch (const css::uno::Exception&) {
        // Its message is the office's own source position: nothing to show.
        throw SpreadsheetError("the spreadsheet application refused a call");
    }
    throw SpreadsheetError("the spreadsheet application failed");
}

void TestOfficeAvailable(const CalcOfficeOptions& options, OfficeThread* thread) {
    bootstrapped(thread);
    if (!launcherPresent())
        ConnectToOffice(options, false, thread);
}

Reference<css::uno::XComponentContext> ConnectToOffice(const CalcOfficeOptions& options, bool start,
                                                       OfficeThread* thread) {
    const Reference<css::uno::XComponentContext> local = bootstrapped(thread);
    const OUString url = toOUString(
        QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(options.pipeName));
    auto attempt = [&]() -> Reference<css::uno::XComponentContext> {
        return onThread(thread, [&]() -> Reference<css::uno::XComponentContext> {
            try {
                const Reference<css::bridge::XUnoUrlResolver> resolver =
                    css::bridge::UnoUrlResolver::create(local);
                return {resolver->resolve(url), UNO_QUERY_THROW};
            } catch (const css::connection::NoConnectException&) {
                return {};
            }
        });
    };
    try {
        if (auto context = attempt(); context.is())
            return context;
        if (!start)
            throw SpreadsheetMissing("no spreadsheet application answers");
        const std::shared_ptr<OfficeLauncher> launcher = startLauncher(officeArguments(options));
        if (!launcher)
            throw SpreadsheetMissing("the spreadsheet application cannot be started");
        // A cold start takes about a second; a first start with a new
        // profile takes longer.
        QElapsedTimer waited;
        waited.start();
        qint64 deadline = options.startTimeoutMs;
        while (waited.elapsed() < deadline) {
            if (!PauseWithEvents(200))
                throw WindowClosed();
            try {
                if (auto context = attempt(); context.is())
                    return context;
            } catch (const css::uno::RuntimeException&) {
                // Still starting up; ask again.
            }
            if (launcher->ended() && launcher->failed())
                throw SpreadsheetMissing("the spreadsheet application ended as it started");
            // A launcher that ended well handed the request to an office
            // already running with the same profile, which answers soon.
            if (launcher->ended())
                deadline = std::min(deadline, waited.elapsed() + HandOverMilliseconds);
        }
        // An office that never answers is no use, and left running it would
        // hold its profile: it ends here.
        launcher->end();
    } catch (const css::uno::Exception&) {
        RethrowAsSpreadsheetError();
    }
    throw SpreadsheetError("the spreadsheet application did not answer in time");
}

void TestOfficeStarts(const CalcOfficeOptions& options, OfficeThread* thread) {
    try {
        ConnectToOffice(options, false, thread);
        return; // one is running
    } catch (const SpreadsheetError&) {
    }
    // The launcher answers "--version" without starting an office.
    const std::shared_ptr<OfficeLauncher> launcher =
        startLauncher({QStringLiteral("--version")}, true);
    QElapsedTimer waited;
    waited.start();
    while (launcher && !launcher->ended() && waited.elapsed() < options.startTimeoutMs)
        if (!PauseWithEvents(50)) {
            launcher->end();
            throw WindowClosed();
        }
    if (launcher && !launcher->ended())
        launcher->end();
    if (!launcher || !launcher->ended() || launcher->failed())
        throw SpreadsheetMissing("the spreadsheet application cannot be started");
}

} // namespace radixmill::uno
