// SPDX-License-Identifier: MIT
// The office's launcher as the program starts it: in a session of its own
// (so the office outlives the program and no signal meant for the program
// reaches it), with a umask that keeps other users off the socket and files
// it makes, watched until it ends. One that has to be ended takes with it
// every process of its session and the temporary folders they left.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace radixmill::uno {

class OfficeLauncher {
  public:
    // Starts `program` with `args`; nothing when it cannot start. Its
    // standard output goes nowhere when `quiet`.
    static std::shared_ptr<OfficeLauncher> Start(const QString& program, const QStringList& args,
                                                 bool quiet = false);

    bool ended() const { return ended_; }
    // Ended other than with status 0.
    bool failed() const;
    // Ends the launcher and everything it started in its session, unless it
    // has ended already, and removes the temporary folders they left.
    void end();

  private:
    void watch();

    pid_t pid_ = 0;
    std::atomic<bool> ended_{false};
    std::atomic<int> status_{0};
    // Held while the launcher is reaped, so it is never signalled after its
    // process id is free for reuse.
    std::mutex reaping_;
    bool reaped_ = false;
};

// Waits `milliseconds`; inside the program the window keeps handling its
// events meanwhile. False when the program began to end during the wait.
bool PauseWithEvents(int milliseconds);

} // namespace radixmill::uno
