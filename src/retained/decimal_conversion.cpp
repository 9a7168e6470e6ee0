// SPDX-License-Identifier: MIT
#include "retained/decimal_conversion.h"

#include "engine/digits.h"
#include "engine/errors.h"
#include "engine/magnitude.h"
#include "retained/calculations.h"

namespace radixmill::engine::modNumberSystem {

using engine::detail::DoubleRangeLimbs;
using engine::detail::Magnitude;

std::u16string ToDecimal(std::u16string_view number, std::u16string_view base) {
    // The length is checked before any digit is read, so a text longer than MaxTextLength fails at
    // once.
    if (number.size() > MaxTextLength)
        throw OverflowError();
    Magnitude value;
    // Both the base and the value are read with the Unbounded limit, so accumulate's result is not
    // checked here.
    engine::detail::accumulate(number,
                               engine::detail::readDecimalBase(base, engine::detail::Unbounded),
                               engine::detail::Unbounded, value);
    // A zero value is written directly, so "000" in any base gives "0".
    return value.isZero() ? u"0" : engine::detail::writeDigits(value, 10);
}

std::u16string FromDecimal(std::u16string_view decimal, std::u16string_view base) {
    if (decimal.empty())
        throw TypeMismatchError();
    for (char16_t c : decimal)
        if (c < u'0' || c > u'9')
            throw TypeMismatchError();
    Magnitude value;
    // The value may span at most DoubleRangeLimbs. accumulate reports false past that, which
    // becomes OverflowError.
    if (!engine::detail::accumulate(decimal, engine::detail::readBase(u"10", 1), DoubleRangeLimbs,
                                    value))
        throw OverflowError();
    // The length is checked only after reading and only for a non-zero value, so an overlong run
    // of zeros still converts to zero.
    if (!value.isZero() && decimal.size() > MaxTextLength)
        throw OverflowError();
    return engine::detail::writeInRange(value, base);
}

std::u16string ReverseText(std::u16string_view text) {
    return Calculations::ReverseText(text);
}

} // namespace radixmill::engine::modNumberSystem
