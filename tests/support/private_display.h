// SPDX-License-Identifier: MIT
// A private X display (Xvfb) on a free display number, optionally with a
// window manager; both end with the test program.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <signal.h>
#include <unistd.h>

namespace radixmill::testing {

class PrivateDisplay {
  public:
    // Starts Xvfb and points DISPLAY at it.
    bool start() {
        int numberPipe[2];
        if (::pipe(numberPipe) != 0)
            return false;
        server_.setChildProcessModifier([fd = numberPipe[1]] {
            ::setsid();
            ::dup2(fd, 3);
        });
        server_.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        ::close(numberPipe[1]);
        if (!server_.waitForStarted()) {
            ::close(numberPipe[0]);
            return false;
        }
        QByteArray number;
        char c = 0;
        while (::read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number.append(c);
        ::close(numberPipe[0]);
        if (number.isEmpty())
            return false;
        qputenv("DISPLAY", ":" + number);
        return true;
    }

    // Starts the window manager on the display and waits until it manages
    // the screen (it runs a command of ours once it does).
    bool startWindowManager(const QString& program) {
        const QString ready = marks_.filePath(QStringLiteral("ready"));
        manager_.setChildProcessModifier([] { ::setsid(); });
        manager_.start(program, {"--startup", "touch " + ready});
        if (!manager_.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(ready) && waited.elapsed() < 10000)
            QThread::msleep(20);
        return QFileInfo::exists(ready);
    }

    ~PrivateDisplay() {
        for (QProcess* process : {&manager_, &server_}) {
            if (process->processId() > 0)
                ::kill(-static_cast<pid_t>(process->processId()), SIGTERM);
            process->waitForFinished(5000);
        }
    }

  private:
    QTemporaryDir marks_;
    QProcess manager_;
    QProcess server_;
};

} // namespace radixmill::testing
