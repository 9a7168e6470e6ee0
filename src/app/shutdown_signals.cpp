// SPDX-License-Identifier: MIT
#include "app/shutdown_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <QSocketNotifier>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace radixmill {

namespace {

// The one thing a signal handler may reach: the socket's writing end, set
// once before any handler is installed.
int signalSocket = -1;

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: a flood of signals fills the socket, never stops here.
    [[maybe_unused]] const ssize_t written = ::write(signalSocket, &byte, 1);
    errno = saved;
}

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

ShutdownSignals::ShutdownSignals(std::function<void()> close) : close_(std::move(close)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0)
        throw std::runtime_error("no socket pair for the signals");
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    signalSocket = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        while (::read(fds_[1], bytes, sizeof bytes) > 0) {
        }
        close_();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Signals)
        ::sigaction(signal, &action, nullptr);
}

ShutdownSignals::~ShutdownSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : Signals)
        ::sigaction(signal, &action, nullptr);
    signalSocket = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

} // namespace radixmill
