// SPDX-License-Identifier: MIT
#include "retained/digit_values.h"

#include "engine/digits.h"
#include "engine/errors.h"

#include <charconv>
#include <cmath>

namespace radixmill::engine::modNumberSystem {

double DigitValue(std::u16string_view character) {
    // Only the first character counts, and the empty text is 0.
    return character.empty() ? 0.0 : static_cast<double>(digitOf(character.front()));
}

std::u16string DigitChar(double value) {
    if (value < 10) {
        if (value == 0)
            return u"0"; // also for -0, which must not print a sign
        char buffer[32];
        // Values below 10, including fractions and negatives, print as their shortest decimal
        // text: 9.5 gives "9.5" and -3 gives "-3".
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::u16string(buffer, result.ptr);
    }
    // The value is rounded, then offset into the letters: 10 gives 'A' (65), 35 gives 'Z', and
    // 10.4 also gives 'A'. Above 35, the result is the empty text.
    if (value <= 35)
        return std::u16string(1, static_cast<char16_t>(std::lrint(value) + 55));
    return {};
}

double LargestValue(const std::vector<double>& values) {
    if (values.empty())
        throw EngineError("Subscript out of range");
    if (values.size() == 1)
        return values.front();
    double largest = LargerOf(values[0], values[1]);
    for (std::size_t i = 2; i < values.size(); ++i)
        largest = LargerOf(largest, values[i]);
    return largest;
}

double LargerOf(double a, double b) {
    // The half-gap added to the midpoint gives the larger value: a = 3, b = 7 gives 2 + 5 = 7.
    return std::fabs(a - b) / 2 + (a + b) / 2;
}

} // namespace radixmill::engine::modNumberSystem
