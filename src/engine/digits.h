// The digit alphabet: "0"-"9" and "A"-"Z" stand for 0-35. Reading is lenient
// (lower case reads as upper case, any other character reads as 0); writing
// always uses upper case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Value of a one-character text (its first character; an empty text is 0).
double DigitValue(std::u16string_view character);

// Character for a value: "0".."9", "A".."Z"; the empty text above 35.
std::u16string DigitChar(double value);

// Largest digit value of the text plus one (1 to 36). An empty text is first
// replaced by "0" in the caller's variable. Throws OverflowError for a text
// longer than MaxTextLength.
double MinimalBase(std::u16string& numberText);

// Largest value of a non-empty list, folded with LargerOf.
double LargestValue(const std::vector<double>& values);

// |a - b| / 2 + (a + b) / 2: the larger of two whole values below 2^52.
double LargerOf(double a, double b);

} // namespace radixmill::engine::modNumberSystem
