// SPDX-License-Identifier: MIT
// "Start Converting": converts every entry of the number list with the
// chosen kind and appends one row per entry to the results table.
#pragma once

#include "core/form.h"
#include "run/conversion_kinds.h"

#include <span>

namespace radixmill {

// The run over a table of kinds: the selector's text is compared with each
// kind's text in the table's order.
void ConvertNumberList(Form& form, std::span<const ConversionKind> kinds);

// The window's run, over the twelve kinds.
void PushButton17_Click(Form& form);

} // namespace radixmill
