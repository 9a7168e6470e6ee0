// SPDX-License-Identifier: MIT
// Ending the program by a signal the way the close box ends it: SIGTERM and
// SIGHUP (logging off, shutting down, a closed terminal) and SIGINT (Ctrl+C)
// reach the event loop through a socket pair, and there run the close.
#pragma once

#include <functional>
#include <QObject>

class QSocketNotifier;

namespace radixmill {

class ShutdownSignals : public QObject {
    Q_OBJECT
  public:
    // From now on the three signals call `close` from the event loop, also
    // from within a handler that lets events in. Once per process.
    explicit ShutdownSignals(std::function<void()> close);
    ~ShutdownSignals() override;

  private:
    std::function<void()> close_;
    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace radixmill
