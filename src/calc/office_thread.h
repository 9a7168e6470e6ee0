// SPDX-License-Identifier: MIT
// The thread that makes every call to the office. The office may need the
// program in the middle of a call (a new workbook asks the clipboard's owner
// for its contents), so the calling thread never blocks on the office: it
// keeps handling its events until the call has come back.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace radixmill::uno {

class OfficeThread {
  public:
    OfficeThread() = default;
    OfficeThread(const OfficeThread&) = delete;
    OfficeThread& operator=(const OfficeThread&) = delete;
    ~OfficeThread();

    // Runs `call` on the office thread and returns its result, or throws
    // what it threw. Meanwhile the calling thread handles its events when it
    // has an event loop (the program's window thread), else it just waits.
    template <class Call> auto run(Call&& call) -> decltype(call()) {
        using Result = decltype(call());
        if constexpr (std::is_void_v<Result>) {
            runTask([&] { call(); });
        } else {
            std::optional<Result> result;
            runTask([&] { result.emplace(call()); });
            return std::move(*result);
        }
    }

  private:
    void runTask(const std::function<void()>& task);
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace radixmill::uno
