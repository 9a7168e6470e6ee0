// SPDX-License-Identifier: MIT
// The number-system module's conversions through decimal text, which the
// program's own conversions never take (they go from base to base in one
// step, through ConvertNumber). Kept, tested and fuzzed for what they answer.
#pragma once

#include <string>
#include <string_view>

namespace radixmill::engine::modNumberSystem {

// Σ digit × base^position as a decimal string without leading zeros.
std::u16string ToDecimal(std::u16string_view number, std::u16string_view base);

// A decimal string written in `base`, upper case, no leading zeros.
std::u16string FromDecimal(std::u16string_view decimal, std::u16string_view base);

// The module's own name for Calculations::ReverseText.
std::u16string ReverseText(std::u16string_view text);

} // namespace radixmill::engine::modNumberSystem
