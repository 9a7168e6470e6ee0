// SPDX-License-Identifier: MIT
// The parts of the main window that the handlers work on, gathered the way
// the window owns them. The Qt window fills it with its own controls; tests
// and the command line fill it with doubles or headless stand-ins.
#pragma once

#include "core/file_dialog.h"
#include "core/list_model.h"
#include "core/platform.h"
#include "core/pointer.h"

namespace radixmill {

struct Form {
    ListModel& listView1; // the number list
    ListModel& listView2; // the results table
    KindSelector& combo1;
    ProgressBar& progressBar1;
    Pointer& pointer;
    EventPump& events;
    MessageBoxes& messages;
    TextPrompt& prompt;
    FileDialog& commonDialog1;
    Clipboard& clipboard;
};

} // namespace radixmill
