// SPDX-License-Identifier: MIT
// Every slot and event handler of the windows runs through here. Qt does not
// allow an exception to unwind through its event loop, so an error that a
// handler's own handling let through ends at this boundary and is named on
// standard error. A handler that stops because the window closed in one of
// its pauses ends here quietly.
#pragma once

#include "core/platform.h"

#include <exception>
#include <utility>

namespace radixmill {

void ReportEscapedError(const char* handler, const std::exception_ptr& error) noexcept;

template <class Handler> void RunAtBoundary(const char* handler, Handler&& run) noexcept {
    try {
        std::forward<Handler>(run)();
    } catch (const WindowClosed&) {
        // The window closed in one of the handler's pauses: nothing to report.
    } catch (...) {
        ReportEscapedError(handler, std::current_exception());
    }
}

} // namespace radixmill
