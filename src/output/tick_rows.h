// SPDX-License-Identifier: MIT
// Ticking many result rows at once: Space on the results table ticks every
// selected row when any of them is unticked, and unticks them all otherwise.
// Only the user's key press gets here; no code ticks rows on its own.
#pragma once

#include "core/list_model.h"

#include <span>

namespace radixmill {

// Rows first to last, 1-based, as a selection holds them.
struct RowSpan {
    int first;
    int last;
};

void TickSelectedRows(ListModel& table, std::span<const RowSpan> selected);

} // namespace radixmill
