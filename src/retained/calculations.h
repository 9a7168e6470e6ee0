// SPDX-License-Identifier: MIT
// Decimal string arithmetic: the operations of the module Calculations,
// which no conversion of the program calls (the engine works on whole
// numbers in limbs); kept, tested and fuzzed for what they answer.
// A decimal string is a text of the digits "0" to "9", most significant
// first; the empty text reads as zero. Any other character is a
// TypeMismatchError. Texts longer than 32 767 characters, and sums whose
// block-padded length reaches 32 767 digits, raise OverflowError: the
// engine counts the characters of a text in 16 bits (MaxTextLength).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace radixmill::engine::Calculations {

// a + b, added in blocks of w digits; no leading zeros, zero is "0".
// w must be from 1 to 15 (0 is a DivisionByZeroError).
std::u16string AddDecimal(std::u16string_view a, std::u16string_view b, unsigned blockWidth);

// p × d for a one-digit text d; the empty text when d is "0".
std::u16string MultiplyByDigit(std::u16string_view p, std::u16string_view digit);

// p × q; the empty text when q is one digit "0".
std::u16string MultiplyDecimal(std::u16string_view p, std::u16string_view q);

// base raised to the whole number e ("1" when e is 0).
std::u16string PowerDecimal(std::u16string_view base, std::u16string_view exponent);

// p ÷ q rounded down and p mod q, for a divisor q that fits a 32-bit integer.
std::u16string DivideBySmall(std::u16string_view p, std::u16string_view q);
std::u16string RemainderBySmall(std::u16string_view p, std::u16string_view q);

std::u16string ReverseText(std::u16string_view text);
std::u16string PadLeftZeros(std::u16string_view text, std::size_t length);
// The text without its leading run of c; c itself when nothing is left.
std::u16string StripLeading(std::u16string_view text, char16_t c);
bool IsAllZeros(std::u16string_view text);
std::size_t RoundUpToMultiple(std::size_t n, std::size_t blockWidth);

} // namespace radixmill::engine::Calculations
