// SPDX-License-Identifier: MIT
#include "calc/uno_office.h"

#include <atomic>
#include <cerrno>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <rtl/ustring.hxx>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// A started launcher, watched until it ends (which also reaps it).
struct Launcher {
    pid_t pid = 0;
    std::atomic<bool> ended{false};
    std::atomic<int> status{0};
    // Held while the launcher is reaped, so it is never signalled after its
    // process id is free for reuse.
    std::mutex reaping;
    bool reaped = false;
    bool failed() const {
        const int s = status.load();
        return !WIFEXITED(s) || WEXITSTATUS(s) != 0;
    }
    // Ends the launcher and everything it started in its session, unless
    // it has been reaped already.
    void kill() {
        std::lock_guard lock(reaping);
        if (!reaped)
            ::kill(-pid, SIGKILL);
    }
};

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

// Starts the launcher in a session of its own, so the office it starts
// outlives the program and no signal meant for the program reaches it.
// Nothing when it cannot start.
// Its standard output goes nowhere when `quiet`.
std::shared_ptr<Launcher> startLauncher(const QStringList& args, bool quiet = false) {
    const QString program = officeProgram();
    if (!QFileInfo(program).isExecutable())
        return nullptr;

    std::vector<std::string> words{QFile::encodeName(program).toStdString()};
    for (const QString& arg : args)
        words.push_back(arg.toLocal8Bit().toStdString());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (quiet)
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failure = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0)
        return nullptr;
    auto launcher = std::make_shared<Launcher>();
    launcher->pid = pid;
    std::thread([pid, launcher] {
        // Waits without reaping first: until it is reaped, the process id
        // stays the launcher's, and kill() may still use it.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 &&
               errno == EINTR) {
        }
        std::lock_guard lock(launcher->reaping);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        launcher->status = status;
        launcher->reaped = true;
        launcher->ended = true;
    }).detach();
    return launcher;
}

// Waits a little; inside the program the window keeps handling its events
// meanwhile, so it does not freeze while the office starts.
void pause(int milliseconds) {
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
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
        const std::shared_ptr<Launcher> launcher = startLauncher(officeArguments(options));
        if (!launcher)
            throw SpreadsheetMissing("the spreadsheet application cannot be started");
        // A cold start takes about a second; a first start with a new
        // profile takes longer.
        QElapsedTimer waited;
        waited.start();
        qint64 deadline = options.startTimeoutMs;
        while (waited.elapsed() < deadline) {
            pause(200);
            try {
                if (auto context = attempt(); context.is())
                    return context;
            } catch (const css::uno::RuntimeException&) {
                // Still starting up; ask again.
            }
            if (launcher->ended && launcher->failed())
                throw SpreadsheetMissing("the spreadsheet application ended as it started");
            // A launcher that ended well handed the request to an office
            // already running with the same profile, which answers soon.
            if (launcher->ended)
                deadline = std::min(deadline, waited.elapsed() + HandOverMilliseconds);
        }
        // An office that never answers is no use, and left running it would
        // hold its profile: it ends here.
        launcher->kill();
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
    const std::shared_ptr<Launcher> launcher = startLauncher({QStringLiteral("--version")}, true);
    QElapsedTimer waited;
    waited.start();
    while (launcher && !launcher->ended && waited.elapsed() < options.startTimeoutMs)
        pause(50);
    if (launcher && !launcher->ended)
        launcher->kill();
    if (!launcher || !launcher->ended || launcher->failed())
        throw SpreadsheetMissing("the spreadsheet application cannot be started");
}

} // namespace radixmill::uno
