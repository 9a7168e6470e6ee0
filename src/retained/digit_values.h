// SPDX-License-Identifier: MIT
// Single digits and their values, one at a time: the number-system module's
// helpers that no conversion uses (a run reads and writes whole texts through
// the engine's digit alphabet). Kept, tested and fuzzed for what they answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace radixmill::engine::modNumberSystem {

// Value of a one-character text (its first character; an empty text is 0).
double DigitValue(std::u16string_view character);

// Character for a value: "0".."9", "A".."Z"; the empty text above 35.
std::u16string DigitChar(double value);

// Largest value of a non-empty list, folded with LargerOf.
double LargestValue(const std::vector<double>& values);

// |a - b| / 2 + (a + b) / 2: the larger of two whole values below 2^52.
double LargerOf(double a, double b);

} // namespace radixmill::engine::modNumberSystem
