// SPDX-License-Identifier: MIT
// Base conversion: the engine's entry point (module modNumberSystem).
// Every conversion is exact. A value above the largest finite double cannot
// be written in the target base and raises OverflowError, as does a number
// text longer than 32 767 characters.
#pragma once

#include <string>
#include <string_view>

namespace radixmill::engine::modNumberSystem {

// The digits of `number` (read in `sourceBase`) written in `targetBase`.
// The target base must be 2 to 36 (0 is a DivisionByZeroError once the
// value is not zero). This is the form the program calls.
std::u16string ConvertNumber(std::u16string_view number, unsigned sourceBase, unsigned targetBase);

// The same, written into `result`, which keeps its room from one call to
// the next: a caller converting a long list allocates nothing per number.
// On an error `result` is left as it was.
void ConvertNumber(std::u16string_view number, unsigned sourceBase, unsigned targetBase,
                   std::u16string& result);

// The same with each base given as decimal text, read only as far as the
// conversion needs it; a text that is not decimal digits is a
// TypeMismatchError.
std::u16string ConvertNumber(std::u16string_view number, std::u16string_view sourceBase,
                             std::u16string_view targetBase);

} // namespace radixmill::engine::modNumberSystem
