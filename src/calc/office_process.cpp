// SPDX-License-Identifier: MIT
#include "calc/office_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace radixmill::uno {

namespace {

// Every process of session `session`, read from /proc.
std::vector<pid_t> sessionMembers(pid_t session) {
    std::vector<pid_t> members;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp session ...": the name may hold anything.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 3 && fields[3].toInt() == session)
            members.push_back(pid);
    }
    return members;
}

bool running(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

// The folder the office makes its temporary folders in, chosen as it does.
QString officeTempFolder() {
    for (const char* variable : {"TMPDIR", "TEMP", "TMP"})
        if (const char* value = std::getenv(variable); value && *value)
            return QFile::decodeName(value);
    return QStringLiteral("/tmp");
}

// Whether the temporary folder name "lu<digits>..." is one the process
// `pid` made: its digits begin with the process id, and no process still
// running has a longer id they begin with too (the name goes on with
// letters and digits after the id).
bool madeBy(const QString& name, pid_t pid) {
    qsizetype digits = 2;
    while (digits < name.size() && name[digits].isDigit())
        ++digits;
    const QString id = QString::number(pid);
    if (!name.sliced(2).startsWith(id))
        return false;
    for (qsizetype length = id.size() + 1; length <= digits - 2; ++length)
        if (QFile::exists(QStringLiteral("/proc/") + name.sliced(2, length)))
            return false;
    return true;
}

// Removes what the ended processes `pids` left in the temporary folder: a
// folder "lu<pid>….tmp" of the user's each.
void removeTempFoldersOf(const std::vector<pid_t>& pids) {
    const QDir folder(officeTempFolder());
    const QStringList names =
        folder.entryList({QStringLiteral("lu*.tmp")}, QDir::Dirs | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        for (const pid_t pid : pids)
            if (madeBy(name, pid)) {
                QDir(folder.filePath(name)).removeRecursively();
                break;
            }
    }
}

} // namespace

std::shared_ptr<OfficeLauncher> OfficeLauncher::Start(const QString& program,
                                                      const QStringList& args, bool quiet) {
    std::vector<std::string> words{QFile::encodeName(program).toStdString()};
    for (const QString& arg : args)
        words.push_back(arg.toLocal8Bit().toStdString());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Only calls that are safe between fork and exec run in the child.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::umask(S_IRWXG | S_IRWXO);
        if (quiet) {
            const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (nowhere >= 0)
                ::dup2(nowhere, STDOUT_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        return nullptr;
    auto launcher = std::shared_ptr<OfficeLauncher>(new OfficeLauncher);
    launcher->pid_ = pid;
    std::thread([launcher] { launcher->watch(); }).detach();
    return launcher;
}

void OfficeLauncher::watch() {
    // Waits without reaping first: until it is reaped, the process id stays
    // the launcher's, and end() may still use it.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    std::lock_guard lock(reaping_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    reaped_ = true;
    ended_ = true;
}

bool OfficeLauncher::failed() const {
    const int s = status_.load();
    return !WIFEXITED(s) || WEXITSTATUS(s) != 0;
}

void OfficeLauncher::end() {
    std::vector<pid_t> members;
    {
        std::lock_guard lock(reaping_);
        if (reaped_)
            return;
        members = sessionMembers(pid_);
        ::kill(-pid_, SIGKILL);
        for (const pid_t member : members)
            ::kill(member, SIGKILL);
    }
    // Killed processes go at once; their folders are removed once nothing
    // can write into them any more.
    QElapsedTimer waited;
    waited.start();
    auto anyRunning = [&] {
        return std::any_of(members.begin(), members.end(), [](pid_t p) { return running(p); });
    };
    while (anyRunning() && waited.elapsed() < 3000)
        PauseWithEvents(20);
    removeTempFoldersOf(members);
}

bool PauseWithEvents(int milliseconds) {
    if (!QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return true;
    }
    // The loop ends early only when the program's end tells every loop to;
    // the rest of the wait is then spent without events.
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    bool timedOut = false;
    QTimer::singleShot(milliseconds, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    if (!timedOut && waited.elapsed() < milliseconds)
        QThread::msleep(static_cast<unsigned long>(milliseconds - waited.elapsed()));
    return timedOut;
}

} // namespace radixmill::uno
