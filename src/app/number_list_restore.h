// SPDX-License-Identifier: MIT
// The number list of the last run put back once the window is up: a batch
// at a time from the event loop, so a window with ten million entries shows
// at once and answers while its list fills. Whatever the user does meanwhile
// (a key, a click, a drop, closing the window) first waits for the rest of
// the list, the window still answering, so every handler meets the whole
// list, in order.
#pragma once

#include <chrono>
#include <functional>
#include <QObject>
#include <QTimer>

namespace radixmill {

class NumberListRestore : public QObject {
    Q_OBJECT
  public:
    // `appendBatch` appends the next batch and answers whether more follow;
    // `shown` has the list's view show every row appended so far, which it
    // does before any event the user sent reaches the window.
    NumberListRestore(std::function<bool()> appendBatch, std::function<void()> shown);
    ~NumberListRestore() override;

    // Starts filling when events next run.
    void start();
    // Appends the rest before it returns, letting events other than the
    // user's input run between slices.
    void finish();
    bool done() const { return !appendBatch_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Appends batches for up to `forMs` milliseconds (a slice of time, after
    // which events run).
    void fill(qint64 forMs);
    // No more batches: the filling is over.
    void stop();

    std::function<bool()> appendBatch_;
    std::function<void()> shown_;
    QTimer slices_;
    bool waiting_ = false; // finish() lets events run
};

} // namespace radixmill
