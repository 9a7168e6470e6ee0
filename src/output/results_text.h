// SPDX-License-Identifier: MIT
// The results table as text, in two forms built by one renderer: the file
// form (a header line, widths measured over headers and all rows) and the
// clipboard form (no header, widths over rows only, no padding or TAB at
// the end of a line). Only checked rows are written; every cell is padded
// with spaces to its column's width and followed by a TAB; lines end in
// CR LF; nothing is quoted.
#pragma once

#include "core/list_view.h"
#include "core/platform.h"

#include <chrono>

namespace radixmill {

enum class ResultsForm { File, Clipboard };

// The widest text a column width can hold; a longer one is an overflow.
inline constexpr int MaxColumnWidth = 32767;

// Waiting window events run between cells once `pumpEvery` has passed since
// they last ran (zero: before every cell measured, every row and every cell
// written). A row that disappears meanwhile makes its read throw, and
// nothing is returned.
QString RenderResults(const ListView& table, ResultsForm form, EventPump& events,
                      std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

} // namespace radixmill
