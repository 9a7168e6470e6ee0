// SPDX-License-Identifier: MIT
// Reaching a running office through UNO: bootstrapping the local side,
// starting the office when nobody answers, and connecting with a bounded
// retry. Shared by the spreadsheet module and its integration test.
#pragma once

#include "calc/calc_module.h"
#include "calc/office_thread.h"

#include <com/sun/star/uno/XComponentContext.hpp>

namespace radixmill::uno {

namespace css = com::sun::star;

// Can an office be had without starting one: its launcher is there, or one
// answers on the pipe. Throws SpreadsheetMissing when not.
void TestOfficeAvailable(const CalcOfficeOptions& options, OfficeThread* thread = nullptr);

// Whether an office can be started: one answers on the pipe, or its
// launcher runs and ends well when asked for its version (no office is left
// running). Throws SpreadsheetMissing when not.
void TestOfficeStarts(const CalcOfficeOptions& options, OfficeThread* thread = nullptr);

// The office's component context. Starts the office (in a session of its
// own, so it outlives the program) when it does not answer and `start` is
// set. Throws SpreadsheetMissing when there is no office to start, or its
// launcher ended without one answering; SpreadsheetError for other failures,
// among them no answer within the start timeout (the launcher and whatever
// it started are ended then).
// With a thread, every call to the office is made there.
css::uno::Reference<css::uno::XComponentContext>
ConnectToOffice(const CalcOfficeOptions& options, bool start, OfficeThread* thread = nullptr);

rtl::OUString ToOUString(const QString& text);

// Inside a handler of a UNO failure: throws it again as a SpreadsheetError
// with a readable reason. (UNO's exceptions carry no virtual functions, so
// their kind shows only in which handler catches them.)
[[noreturn]] void RethrowAsSpreadsheetError();

// Runs a UNO call on the thread and waits for it, turning its failures into
// the export's own. The call holds copies of what it uses.
template <class Call> auto Guarded(OfficeThread& thread, Call call) {
    try {
        return thread.run(std::move(call));
    } catch (const css::uno::Exception&) {
        RethrowAsSpreadsheetError();
    }
}

} // namespace radixmill::uno
