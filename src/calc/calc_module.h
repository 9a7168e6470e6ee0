// SPDX-License-Identifier: MIT
// What the program and the spreadsheet module (loaded at run time, so the
// program starts where no office suite is installed) agree on.
#pragma once

#include "output/spreadsheet.h"

#include <QString>

namespace radixmill {

struct CalcOfficeOptions {
    // The office accepts connections on this pipe; one already running with
    // the user's profile takes the request over, so the workbook opens there.
    // Empty: a name of the session's own that no one can guess.
    QString pipeName;
    // Empty: the user's own profile. Otherwise a file URL of a profile folder.
    QString userInstallation;
    // Start the office without windows (for tests).
    bool headless = false;
    // How long to wait for a starting office to answer.
    int startTimeoutMs = 30000;
    // How long any one call may take before the office counts as not
    // answering.
    int answerTimeoutMs = 30000;
};

// The module's one entry point: a new automation object, owned by the caller.
using CreateCalcAutomation = SpreadsheetAutomation* (*)(const CalcOfficeOptions* options);
inline constexpr char CreateCalcAutomationSymbol[] = "radixmill_create_calc_automation";

} // namespace radixmill
