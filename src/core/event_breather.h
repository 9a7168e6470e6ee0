// SPDX-License-Identifier: MIT
// Lets long work give the window's waiting events their turn, called at
// each step of the work: the first call lets them run, later ones once
// `every` has passed since they last ran (a zero interval: at every call).
// The clock is read only at every `callsPerLook`-th call, so that work made
// of many tiny steps (the cells of a million rows) pays little for asking.
#pragma once

#include "core/platform.h"

#include <chrono>

namespace radixmill {

class EventBreather {
  public:
    EventBreather(EventPump& events, std::chrono::milliseconds every, unsigned callsPerLook = 1)
        : events_(events), every_(every), callsPerLook_(callsPerLook == 0 ? 1 : callsPerLook) {}

    void operator()() {
        if (every_.count() > 0 && ran_) {
            if (++calls_ % callsPerLook_ != 0)
                return;
            if (std::chrono::steady_clock::now() - last_ < every_)
                return;
        }
        events_.processEvents();
        last_ = std::chrono::steady_clock::now();
        ran_ = true;
    }

  private:
    EventPump& events_;
    std::chrono::milliseconds every_;
    unsigned callsPerLook_;
    unsigned calls_ = 0;
    bool ran_ = false;
    std::chrono::steady_clock::time_point last_;
};

} // namespace radixmill
