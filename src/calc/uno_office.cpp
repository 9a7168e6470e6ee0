// SPDX-License-Identifier: MIT
#include "calc/uno_office.h"

#include "calc/office_pipe.h"
#include "calc/office_process.h"
#include "core/platform.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/bridge/XBridgeFactory2.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/connection/XConnector.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/weakref.hxx>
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
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

constexpr char ProgramFolder[] = "/usr/lib/libreoffice/program";
constexpr qint64 HandOverMilliseconds = 10000;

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

template <class Call> auto onThread(OfficeThread* thread, Call call) {
    return thread ? thread->run(std::move(call)) : call();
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

// The office's context through a connection of our own, which the thread
// ends to break off a call that does not come back. Nothing when no one
// listens on the pipe.
Reference<css::uno::XComponentContext>
connectOnce(const Reference<css::uno::XComponentContext>& local, const QString& pipeName,
            OfficeThread* thread) {
    return onThread(thread, [local, pipeName, thread]() -> Reference<css::uno::XComponentContext> {
        Reference<css::connection::XConnection> connection;
        try {
            connection = css::connection::Connector::create(local)->connect(
                ToOUString(QStringLiteral("pipe,name=%1").arg(pipeName)));
        } catch (const css::connection::NoConnectException&) {
            return {};
        }
        const Reference<css::bridge::XBridge> bridge =
            css::bridge::BridgeFactory::create(local)->createBridge(OUString(), OUString("urp"),
                                                                    connection, nullptr);
        if (thread)
            thread->setInterrupt([weak = css::uno::WeakReference<css::bridge::XBridge>(bridge)] {
                if (Reference<css::lang::XComponent> c(weak.get(), UNO_QUERY); c.is())
                    c->dispose();
            });
        return {bridge->getInstance(OUString("StarOffice.ComponentContext")), UNO_QUERY_THROW};
    });
}

// Connects only where the pipe's socket is the user's own; nothing when
// there is none yet, or no one listens on it.
Reference<css::uno::XComponentContext> attempt(const Reference<css::uno::XComponentContext>& local,
                                               const CalcOfficeOptions& options,
                                               OfficeThread* thread) {
    switch (InspectPipe(PipeSocketPath(options.pipeName))) {
    case PipeEntry::Absent:
        return {};
    case PipeEntry::Foreign:
        throw SpreadsheetMissing("the office's pipe is taken by something not the user's");
    case PipeEntry::Ours:
        break;
    }
    return connectOnce(local, options.pipeName, thread);
}

// Waits for the office the launcher starts to answer on the pipe.
Reference<css::uno::XComponentContext>
awaitStarted(const Reference<css::uno::XComponentContext>& local, const CalcOfficeOptions& options,
             OfficeThread* thread, OfficeLauncher& launcher) {
    // A cold start takes about a second; a first start with a new profile
    // takes longer.
    QElapsedTimer waited;
    waited.start();
    qint64 deadline = options.startTimeoutMs;
    while (waited.elapsed() < deadline) {
        if (!PauseWithEvents(200))
            throw WindowClosed();
        try {
            if (auto context = attempt(local, options, thread); context.is())
                return context;
        } catch (const css::uno::RuntimeException&) {
            // Still starting up; ask again.
        }
        if (launcher.ended() && launcher.failed())
            throw SpreadsheetMissing("the spreadsheet application ended as it started");
        // A launcher that ended well handed the request to an office
        // already running with the same profile, which answers soon.
        if (launcher.ended())
            deadline = std::min(deadline, waited.elapsed() + HandOverMilliseconds);
    }
    throw SpreadsheetTimeout("the spreadsheet application did not answer in time");
}

} // namespace

OUString ToOUString(const QString& text) {
    return OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                    static_cast<sal_Int32>(text.size()));
}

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
    try {
        if (auto context = attempt(local, options, thread); context.is())
            return context;
        if (!start)
            throw SpreadsheetMissing("no spreadsheet application answers");
        const std::shared_ptr<OfficeLauncher> launcher = startLauncher(officeArguments(options));
        if (!launcher)
            throw SpreadsheetMissing("the spreadsheet application cannot be started");
        try {
            return awaitStarted(local, options, thread, *launcher);
        } catch (const SpreadsheetError&) {
            // An office that does not answer, or answers where something
            // else holds its pipe, is no use, and left running it would hold
            // its profile: it ends here.
            launcher->end();
            throw;
        }
    } catch (const css::uno::Exception&) {
        RethrowAsSpreadsheetError();
    }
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
