// SPDX-License-Identifier: MIT
#include "engine/conversion.h"

#include "engine/digits.h"
#include "engine/errors.h"
#include "engine/magnitude.h"
#include "engine/small_values.h"

#include <algorithm>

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
using detail::Limb;
using detail::Magnitude;

// The target base for a value that is not zero, as the program's 32-bit
// divisor takes it.
[[gnu::always_inline]] inline unsigned writableBase(Limb base) {
    if (base > 2147483647u)
        throw OverflowError();
    if (base == 0)
        throw DivisionByZeroError();
    // Base 1 would never shrink the value; above 36 there are no digits left.
    if (base == 1 || base > 36)
        throw InvalidBaseError();
    return static_cast<unsigned>(base);
}

unsigned writableBase(std::u16string_view targetBase) {
    const BaseValue base = detail::readDecimalBase(targetBase, 1);
    if (!base.isSmall)
        throw OverflowError();
    return writableBase(base.small);
}

// A value in the range a conversion can write, in the base `targetBase()`
// gives. The target base is only asked for once the value is known not to
// be zero, so its errors come last.
template <class TargetBase>
std::u16string writeWithin(const Magnitude& value, const TargetBase& targetBase) {
    if (exceedsDoubleMax(value))
        throw OverflowError();
    if (value.isZero())
        return u"0";
    return writeDigits(value, targetBase());
}

template <class TargetBase>
void convert(std::u16string_view number, const BaseValue& sourceBase, std::u16string& result,
             const TargetBase& targetBase) {
    if (number.size() > modNumberSystem::MaxTextLength)
        throw OverflowError();
    // The usual case: bases 2 to 36 and a number short enough for 128 bits.
    detail::Wide small = 0;
    if (sourceBase.isSmall && sourceBase.small >= 2 && sourceBase.small <= 36 &&
        detail::readSmall(number, static_cast<unsigned>(sourceBase.small), small)) {
        if (small == 0) {
            result.assign(u"0");
            return;
        }
        char16_t buffer[128];
        char16_t* const end = buffer + 128;
        char16_t* const begin = detail::writeSmallDigits(small, targetBase(), end);
        result.resize(static_cast<std::size_t>(end - begin));
        std::copy(begin, end, result.begin());
        return;
    }
    Magnitude value;
    // Any value past 17 limbs is beyond a double; stop reading there.
    if (!detail::accumulate(number, sourceBase, DoubleRangeLimbs, value))
        throw OverflowError();
    result = writeWithin(value, targetBase);
}

} // namespace

namespace detail {

std::u16string writeInRange(const Magnitude& value, std::u16string_view targetBase) {
    return writeWithin(value, [&] { return writableBase(targetBase); });
}

} // namespace detail

namespace modNumberSystem {

std::u16string ConvertNumber(std::u16string_view number, unsigned sourceBase, unsigned targetBase) {
    std::u16string result;
    ConvertNumber(number, sourceBase, targetBase, result);
    return result;
}

void ConvertNumber(std::u16string_view number, unsigned sourceBase, unsigned targetBase,
                   std::u16string& result) {
    BaseValue source;
    source.small = sourceBase;
    convert(number, source, result, [&] { return writableBase(targetBase); });
}

std::u16string ConvertNumber(std::u16string_view number, std::u16string_view sourceBase,
                             std::u16string_view targetBase) {
    if (number.size() > MaxTextLength)
        throw OverflowError();
    std::u16string result;
    convert(number, engine::detail::readDecimalBase(sourceBase, DoubleRangeLimbs), result,
            [&] { return writableBase(targetBase); });
    return result;
}

} // namespace modNumberSystem

} // namespace radixmill::engine
