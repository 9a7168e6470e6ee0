// SPDX-License-Identifier: MIT
#include "calc/office_thread.h"

#include "core/platform.h"
#include "output/spreadsheet.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace radixmill::uno {

namespace {

// How long a call may still take once the program is ending, and how long a
// broken-off call gets to come back before its thread is given up.
constexpr int ClosingMilliseconds = 2000;
constexpr int InterruptMilliseconds = 2000;

bool onEventThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

struct OfficeThread::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::function<void()> interrupt;

    void serve() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !tasks.empty(); });
                if (tasks.empty())
                    return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }
};

// One call on its way: the office thread finishes it, the caller waits.
struct OfficeThread::PendingCall {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    QEventLoop* waiter = nullptr;

    void finish(std::exception_ptr outcome) {
        std::lock_guard lock(mutex);
        done = true;
        failure = std::move(outcome);
        if (waiter)
            QMetaObject::invokeMethod(waiter, &QEventLoop::quit, Qt::QueuedConnection);
        finished.notify_all();
    }

    bool waitFor(qint64 milliseconds) {
        std::unique_lock lock(mutex);
        return finished.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [&] { return done; });
    }

    // Handles events until the call is done or the time is up. False when
    // neither: the program's end told every event loop to stop.
    bool waitWithEvents(qint64 milliseconds) {
        QEventLoop loop;
        bool timedOut = false;
        QTimer::singleShot(milliseconds, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        {
            std::lock_guard lock(mutex);
            if (done)
                return true;
            waiter = &loop;
        }
        loop.exec();
        std::lock_guard lock(mutex);
        waiter = nullptr;
        return done || timedOut;
    }
};

OfficeThread::OfficeThread(int answerMilliseconds)
    : answerMilliseconds_(answerMilliseconds), shared_(std::make_shared<Shared>()) {}

OfficeThread::~OfficeThread() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
    if (!thread_.joinable())
        return;
    // A thread still inside a call that never came back cannot be waited
    // for; it holds all it uses.
    if (stuck_)
        thread_.detach();
    else
        thread_.join();
}

void OfficeThread::setInterrupt(std::function<void()> interrupt) {
    std::lock_guard lock(shared_->mutex);
    shared_->interrupt = std::move(interrupt);
}

void OfficeThread::interrupt() {
    std::function<void()> breakOff;
    {
        std::lock_guard lock(shared_->mutex);
        breakOff = shared_->interrupt;
    }
    // On a thread of its own: ending a connection may itself wait.
    if (breakOff)
        std::thread([breakOff] {
            try {
                breakOff();
            } catch (...) {
                // Broken off or not, the caller has stopped waiting.
            }
        }).detach();
}

OfficeThread::Outcome OfficeThread::wait(PendingCall& call) const {
    QElapsedTimer waited;
    waited.start();
    qint64 limit = answerMilliseconds_;
    bool ending = false;
    for (;;) {
        const qint64 left = limit - waited.elapsed();
        if (left <= 0)
            return ending ? Outcome::Ending : Outcome::TimedOut;
        if (!ending && onEventThread()) {
            if (!call.waitWithEvents(left)) {
                ending = true;
                limit = std::min(limit, waited.elapsed() + ClosingMilliseconds);
            }
        } else {
            call.waitFor(left);
        }
        if (std::lock_guard lock(call.mutex); call.done)
            return Outcome::Finished;
    }
}

OfficeThread::Ticket OfficeThread::post(std::function<void()> task) {
    if (stuck_)
        throw SpreadsheetTimeout("the spreadsheet application did not answer in time");
    auto call = std::make_shared<PendingCall>();
    {
        std::lock_guard lock(shared_->mutex);
        if (!thread_.joinable())
            thread_ = std::thread([shared = shared_] { shared->serve(); });
        shared_->tasks.emplace_back([task = std::move(task), call] {
            std::exception_ptr failure;
            try {
                task();
            } catch (...) {
                failure = std::current_exception();
            }
            call->finish(failure);
        });
    }
    shared_->wake.notify_one();
    return call;
}

void OfficeThread::finish(const Ticket& call) {
    const Outcome outcome = wait(*call);
    if (outcome == Outcome::Finished) {
        if (call->failure)
            std::rethrow_exception(call->failure);
        return;
    }
    interrupt();
    if (!call->waitFor(InterruptMilliseconds))
        stuck_ = true;
    if (outcome == Outcome::Ending)
        throw WindowClosed();
    throw SpreadsheetTimeout("the spreadsheet application did not answer in time");
}

} // namespace radixmill::uno
