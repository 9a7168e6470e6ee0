// SPDX-License-Identifier: MIT
#include "calc/office_thread.h"

#include <chrono>
#include <future>
#include <memory>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace radixmill::uno {

OfficeThread::~OfficeThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void OfficeThread::serve() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

void OfficeThread::runTask(const std::function<void()>& task) {
    using namespace std::chrono_literals;
    const QCoreApplication* application = QCoreApplication::instance();
    const bool hasEventLoop = application && QThread::currentThread() == application->thread();
    std::optional<QEventLoop> loop;
    if (hasEventLoop)
        loop.emplace();
    QEventLoop* waiting = loop ? &*loop : nullptr;

    // The office thread owns the promise; this thread reads the future and
    // lets the loop go only once the result is there, after which the
    // office thread touches nothing of this frame.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> result = finished->get_future();
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { serve(); });
        tasks_.push_back([&task, waiting, finished] {
            std::exception_ptr failure;
            try {
                task();
            } catch (...) {
                failure = std::current_exception();
            }
            if (waiting)
                QMetaObject::invokeMethod(waiting, &QEventLoop::quit, Qt::QueuedConnection);
            if (failure)
                finished->set_exception(failure);
            else
                finished->set_value();
        });
    }
    wake_.notify_one();

    while (waiting && result.wait_for(0s) != std::future_status::ready) {
        waiting->exec();
        // Also back when the program is ending: then just wait.
        result.wait_for(10ms);
    }
    result.get();
}

} // namespace radixmill::uno
