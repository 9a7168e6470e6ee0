// SPDX-License-Identifier: MIT
// The thread that makes every call to the office. The office may need the
// program in the middle of a call (a new workbook asks the clipboard's owner
// for its contents), so the calling thread never blocks on the office: it
// keeps handling its events until the call has come back. No call is waited
// for without end: one that does not come back in time is broken off.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace radixmill::uno {

class OfficeThread {
  public:
    // Each call may take `answerMilliseconds`.
    explicit OfficeThread(int answerMilliseconds = 30000);
    OfficeThread(const OfficeThread&) = delete;
    OfficeThread& operator=(const OfficeThread&) = delete;
    ~OfficeThread();

    // How to break off a call that does not come back: it ends the
    // connection the call waits on. Callable from any thread.
    void setInterrupt(std::function<void()> interrupt);

    // Runs `call` on the office thread and returns its result, or throws
    // what it threw. Meanwhile the calling thread handles its events when it
    // has an event loop (the program's window thread), else it just waits.
    // A call that takes too long throws SpreadsheetTimeout; one still
    // running when the program ends throws WindowClosed a moment later.
    // `call` owns what it uses (it captures by value): one that never comes
    // back may outlive the caller.
    template <class Call> auto run(Call call) -> decltype(call()) {
        using Result = decltype(call());
        if constexpr (std::is_void_v<Result>) {
            runTask(std::move(call));
        } else {
            auto result = std::make_shared<std::optional<Result>>();
            runTask([call = std::move(call), result]() mutable { result->emplace(call()); });
            return std::move(**result);
        }
    }

    struct Shared;
    struct PendingCall;
    // A call on its way, started with start() and waited for with finish().
    using Ticket = std::shared_ptr<PendingCall>;

    // Starts `call` (which returns nothing) on the office thread and returns
    // at once: the calling thread goes on with its work meanwhile.
    template <class Call> Ticket start(Call call) { return post(std::move(call)); }
    // Waits for a started call as run() waits, and throws what it threw.
    void finish(const Ticket& call);

  private:
    Ticket post(std::function<void()> task);
    void runTask(std::function<void()> task) { finish(post(std::move(task))); }
    enum class Outcome { Finished, TimedOut, Ending };
    Outcome wait(PendingCall& call) const;
    void interrupt();

    int answerMilliseconds_;
    // Shared with the thread, which may outlive this object when a call
    // never came back.
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    bool stuck_ = false;
};

} // namespace radixmill::uno
