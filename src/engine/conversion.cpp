// SPDX-License-Identifier: MIT
#include "engine/conversion.h"

#include "engine/digits.h"
#include "engine/errors.h"
#include "engine/magnitude.h"
#include "engine/small_values.h"

namespace radixmill::engine {

namespace detail {

BaseValue readDecimalBase(std::u16string_view text, std::size_t capacity) {
    if (text.empty())
        throw TypeMismatchError();
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            throw TypeMismatchError();
    return readBase(text, capacity);
}

} // namespace detail

namespace {

using detail::BaseValue;
using detail::DoubleRangeLimbs;
using detail::Magnitude;

// The target base as the program's 32-bit divisor reads it.
unsigned targetBaseOf(std::u16string_view text) {
    BaseValue base = detail::readDecimalBase(text, 1);
    if (!base.isSmall || base.small > 2147483647u)
        throw OverflowError();
    return static_cast<unsigned>(base.small);
}

// Reads a one- or two-digit base from 2 to 36; false for anything else.
bool plainBase(std::u16string_view text, unsigned& base) {
    if (text.empty() || text.size() > 2 || text[0] < u'0' || text[0] > u'9')
        return false;
    base = text[0] - u'0';
    if (text.size() == 2) {
        if (text[1] < u'0' || text[1] > u'9')
            return false;
        base = base * 10 + (text[1] - u'0');
    }
    return base >= 2 && base <= 36;
}

// The target base for a value that is not zero.
unsigned writableBase(std::u16string_view targetBase) {
    const unsigned base = targetBaseOf(targetBase);
    if (base == 0)
        throw DivisionByZeroError();
    // Base 1 would never shrink the value; above 36 there are no digits left.
    if (base == 1 || base > 36)
        throw InvalidBaseError();
    return base;
}

} // namespace

namespace detail {

std::u16string writeInRange(const Magnitude& value, std::u16string_view targetBase) {
    if (exceedsDoubleMax(value))
        throw OverflowError();
    if (value.isZero())
        return u"0";
    return writeDigits(value, writableBase(targetBase));
}

} // namespace detail

namespace modNumberSystem {

std::u16string ConvertNumber(std::u16string_view number, std::u16string_view sourceBase,
                             std::u16string_view targetBase) {
    if (number.size() > MaxTextLength)
        throw OverflowError();
    // The usual case: bases 2 to 36 and a number short enough for 128 bits.
    unsigned from = 0, to = 0;
    engine::detail::Wide small = 0;
    if (plainBase(sourceBase, from) && engine::detail::readSmall(number, from, small)) {
        if (small == 0)
            return u"0";
        if (!plainBase(targetBase, to))
            to = writableBase(targetBase);
        return engine::detail::writeSmall(small, to);
    }
    const BaseValue base = engine::detail::readDecimalBase(sourceBase, DoubleRangeLimbs);
    Magnitude value;
    // Any value past 17 limbs is beyond a double; stop reading there.
    if (!engine::detail::accumulate(number, base, DoubleRangeLimbs, value))
        throw OverflowError();
    return engine::detail::writeInRange(value, targetBase);
}

} // namespace modNumberSystem

} // namespace radixmill::engine
