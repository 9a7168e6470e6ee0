// SPDX-License-Identifier: MIT
#include "files/temporary_file.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <QRandomGenerator>
#include <unistd.h>

namespace radixmill {

namespace {

// What a signal handler may reach, by necessity outside any object: the
// name is complete before the flag says so, and the flag is down before
// the name changes.
char pendingPath[PATH_MAX];
std::atomic<bool> pendingSet{false};
std::atomic<bool> pendingTaken{false};

void removePendingAndEnd(int signal) {
    if (pendingSet.load())
        ::unlink(pendingPath);
    // SA_RESETHAND has put the default action back: this ends the program.
    ::raise(signal);
}

} // namespace

int OpenNameless(const QByteArray& folder, int access, mode_t mode) {
    // Naming it later goes through /proc: without it, no nameless file.
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return Retried(
        [&] { return ::open(folder.constData(), O_TMPFILE | access | O_CLOEXEC, mode); });
}

bool NoNamelessFiles(int error) {
    // EISDIR: a kernel that does not know O_TMPFILE.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

QByteArray FreshName(const QByteArray& folder, const QByteArray& stem) {
    return folder + "/." + stem + '.' +
           QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

int OpenFreshlyNamed(const QByteArray& folder, const QByteArray& stem, int access, mode_t mode,
                     QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = FreshName(folder, stem);
        const int fd = Retried(
            [&] { return ::open(name.constData(), access | O_CREAT | O_EXCL | O_CLOEXEC, mode); });
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0)
                name.clear();
            return fd;
        }
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

bool NameNamelessFile(int fd, const QByteArray& path) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return Retried([&] {
               return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(),
                               AT_SYMLINK_FOLLOW);
           }) == 0;
}

int OpenUnreachable(const QByteArray& folder) {
    const int fd = OpenNameless(folder, O_RDWR, 0600);
    if (fd >= 0 || !NoNamelessFiles(errno))
        return fd;
    QByteArray name;
    const int named = OpenFreshlyNamed(folder, "radixmill", O_RDWR, 0600, name);
    if (named >= 0)
        ::unlink(name.constData());
    return named;
}

PendingTemporary::PendingTemporary(const QByteArray& path) {
    if (path.size() >= PATH_MAX || pendingTaken.exchange(true))
        return;
    registered_ = true;
    std::memcpy(pendingPath, path.constData(), std::size_t(path.size()) + 1);
    pendingSet.store(true);
}

PendingTemporary::~PendingTemporary() {
    if (!registered_)
        return;
    pendingSet.store(false);
    pendingTaken.store(false);
}

void RemovePendingOnSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction former {};
        // A signal ignored from the start (nohup, a background job) stays so.
        if (::sigaction(signal, nullptr, &former) != 0 || former.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removePendingAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : {SIGINT, SIGTERM, SIGHUP})
            if (other != signal)
                sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace radixmill
