// SPDX-License-Identifier: MIT
// The digit alphabet: "0"-"9" and "A"-"Z" stand for 0-35. Reading is lenient
// (lower case reads as upper case, any other character reads as 0); writing
// always uses upper case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace radixmill::engine::modNumberSystem {

// The longest text the engine counts: its character counters are 16-bit.
inline constexpr std::size_t MaxTextLength = 32767;

namespace detail {
struct DigitTable {
    std::uint8_t value[128];
};
constexpr DigitTable makeDigitTable() {
    DigitTable t{};
    for (int c = '0'; c <= '9'; ++c)
        t.value[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'Z'; ++c)
        t.value[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'z'; ++c)
        t.value[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    return t;
}
inline constexpr DigitTable digitTable = makeDigitTable();
} // namespace detail

// The digit value of one character, 0 to 35; anything outside the alphabet
// (including every non-ASCII character) is 0.
constexpr unsigned digitOf(char16_t c) {
    return c < 128 ? detail::digitTable.value[c] : 0u;
}

// Largest digit value of the text plus one (1 to 36). An empty text is first
// replaced by "0" in the caller's variable. Throws OverflowError for a text
// longer than MaxTextLength.
double MinimalBase(std::u16string& numberText);

} // namespace radixmill::engine::modNumberSystem
