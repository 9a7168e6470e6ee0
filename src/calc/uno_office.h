// Reaching a running office through UNO: bootstrapping the local side,
// starting the office when nobody answers, and connecting with a bounded
// retry. Shared by the spreadsheet module and its integration test.
#pragma once

#include "calc/calc_module.h"

#include <com/sun/star/uno/XComponentContext.hpp>

namespace radixmill::uno {

namespace css = com::sun::star;

// The office's component context. Starts the office (detached, so it
// outlives the program) when it does not answer and `start` is set. Throws
// SpreadsheetError when it cannot be reached.
css::uno::Reference<css::uno::XComponentContext> ConnectToOffice(const CalcOfficeOptions& options,
                                                                 bool start);

// Inside a handler of a UNO failure: throws it again as a SpreadsheetError
// with a readable reason. (UNO's exceptions carry no virtual functions, so
// their kind shows only in which handler catches them.)
[[noreturn]] void RethrowAsSpreadsheetError();

} // namespace radixmill::uno
