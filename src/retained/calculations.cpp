// SPDX-License-Identifier: MIT
#include "retained/calculations.h"

#include "engine/digits.h"
#include "engine/errors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace radixmill::engine::Calculations {

namespace {

using modNumberSystem::MaxTextLength;

void requireCountable(std::u16string_view text) {
    if (text.size() > MaxTextLength)
        throw OverflowError();
}

void requireDecimal(std::u16string_view text) {
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            throw TypeMismatchError();
}

// Reads a whole number written in decimal digits into a machine integer,
// raising OverflowError above `limit` (like the 16- and 32-bit reads of the
// program's counters and divisors).
std::int64_t readWhole(std::u16string_view text, std::int64_t limit) {
    if (text.empty())
        throw TypeMismatchError();
    requireDecimal(text);
    std::int64_t value = 0;
    for (char16_t c : text) {
        value = value * 10 + (c - u'0');
        if (value > limit)
            throw OverflowError();
    }
    return value;
}

unsigned digitAt(std::u16string_view text, std::size_t fromRight) {
    return fromRight < text.size() ? text[text.size() - 1 - fromRight] - u'0' : 0u;
}

// How many passes the block-wise addition needs: one, plus one for every
// block a carry has to climb. A carry made by a block in the first pass
// reaches the block above in the next pass, and goes on climbing through
// every block that the first pass left as all nines.
std::size_t additionPasses(std::u16string_view a, std::u16string_view b, std::size_t width,
                           std::size_t paddedLength) {
    std::size_t longestClimb = 0, climb = 0;
    for (std::size_t block = 0; block * width < paddedLength; ++block) {
        unsigned carry = 0;
        bool allNines = true;
        for (std::size_t k = 0; k < width; ++k) {
            std::size_t pos = block * width + k;
            unsigned s = digitAt(a, pos) + digitAt(b, pos) + carry;
            carry = s / 10;
            allNines = allNines && s % 10 == 9;
        }
        if (climb > 0 && allNines) {
            ++climb;
        } else {
            longestClimb = std::max(longestClimb, climb);
            climb = carry != 0 ? 1 : 0;
        }
    }
    longestClimb = std::max(longestClimb, climb);
    return 1 + longestClimb;
}

} // namespace

std::u16string ReverseText(std::u16string_view text) {
    return std::u16string(text.rbegin(), text.rend());
}

std::u16string PadLeftZeros(std::u16string_view text, std::size_t length) {
    std::u16string out(length > text.size() ? length - text.size() : 0, u'0');
    out.append(text);
    return out;
}

std::u16string StripLeading(std::u16string_view text, char16_t c) {
    std::size_t first = text.find_first_not_of(c);
    if (first == std::u16string_view::npos)
        return std::u16string(1, c);
    return std::u16string(text.substr(first));
}

bool IsAllZeros(std::u16string_view text) {
    return text.find_first_not_of(u'0') == std::u16string_view::npos;
}

std::size_t RoundUpToMultiple(std::size_t n, std::size_t blockWidth) {
    if (blockWidth == 0)
        throw DivisionByZeroError();
    return blockWidth * (n / blockWidth) + blockWidth * (n % blockWidth != 0 ? 1 : 0);
}

std::u16string AddDecimal(std::u16string_view a, std::u16string_view b, unsigned blockWidth) {
    if (blockWidth == 0)
        throw DivisionByZeroError();
    requireCountable(a);
    requireCountable(b);
    requireDecimal(a);
    requireDecimal(b);
    const std::size_t padded =
        std::max(RoundUpToMultiple(a.size(), blockWidth), RoundUpToMultiple(b.size(), blockWidth));
    if (padded >= MaxTextLength)
        throw OverflowError();
    // Every further pass pads one block wider; the last one is the widest.
    const std::size_t passes = additionPasses(a, b, blockWidth, padded);
    if (padded + (passes - 1) * blockWidth >= MaxTextLength)
        throw OverflowError();

    std::u16string sum(padded + 1, u'0');
    unsigned carry = 0;
    for (std::size_t pos = 0; pos <= padded; ++pos) {
        unsigned s = digitAt(a, pos) + digitAt(b, pos) + carry;
        sum[padded - pos] = static_cast<char16_t>(u'0' + s % 10);
        carry = s / 10;
    }
    return StripLeading(sum, u'0');
}

std::u16string MultiplyByDigit(std::u16string_view p, std::u16string_view digit) {
    const auto times = readWhole(digit, 32767);
    // Repeated addition, as many times as the digit says (at most nine for a
    // digit), each one linear; the result and its overflow follow from it.
    std::u16string product;
    for (std::int64_t i = 0; i < times; ++i)
        product = AddDecimal(product, p, 2);
    return product;
}

std::u16string MultiplyDecimal(std::u16string_view p, std::u16string_view q) {
    requireCountable(q);
    requireDecimal(q);
    const std::u16string reversed = ReverseText(q);
    std::u16string result;
    for (std::size_t i = 0; i < reversed.size(); ++i) {
        std::u16string partial = MultiplyByDigit(p, std::u16string_view(&reversed[i], 1));
        partial.append(i, u'0');
        result = i == 0 ? std::move(partial) : AddDecimal(result, partial, 10);
    }
    return result;
}

std::u16string PowerDecimal(std::u16string_view base, std::u16string_view exponent) {
    requireDecimal(exponent);
    if (exponent.empty())
        throw TypeMismatchError();
    requireDecimal(base);
    // A power whose digits could not be counted by the program's 16-bit
    // counters overflows; refuse it before spending the time to build it.
    const std::u16string stripped = StripLeading(base, u'0');
    double e = 0;
    for (char16_t c : exponent)
        e = e * 10 + (c - u'0');
    if (stripped.size() > 1 || stripped[0] > u'1') {
        double leading = std::stod(std::string(
            stripped.begin(), stripped.begin() + std::min<std::size_t>(stripped.size(), 15)));
        double digitsPerFactor = std::log10(leading) + static_cast<double>(stripped.size()) -
                                 static_cast<double>(std::min<std::size_t>(stripped.size(), 15));
        if (std::floor(e) * digitsPerFactor > static_cast<double>(MaxTextLength) + 16)
            throw OverflowError();
    }
    std::u16string power = u"1";
    for (double i = 1; i <= e; ++i) {
        std::u16string next = MultiplyDecimal(power, base);
        if (next == power)
            break; // bases 0 and 1 settle at once; nothing changes after that
        power = std::move(next);
    }
    return power;
}

namespace {

// Long division digit by digit with a running value that must fit a 32-bit
// integer. Returns the quotient digits and leaves the remainder in `rest`.
std::u16string longDivision(std::u16string_view p, std::u16string_view q, std::int64_t& rest) {
    constexpr std::int64_t Int32Max = 2147483647;
    const std::int64_t divisor = readWhole(q, Int32Max);
    requireCountable(p);
    requireDecimal(p);
    std::u16string quotient;
    std::int64_t running = p.empty() ? 0 : p[0] - u'0';
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (divisor == 0)
            throw DivisionByZeroError();
        // The running value stays below ten times the divisor: one digit.
        quotient += static_cast<char16_t>(u'0' + running / divisor);
        running %= divisor;
        if (i + 1 < p.size()) {
            running = running * 10 + (p[i + 1] - u'0');
            if (running > Int32Max)
                throw OverflowError();
        }
    }
    rest = running;
    return quotient;
}

std::u16string decimalText(std::int64_t value) {
    std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

} // namespace

std::u16string DivideBySmall(std::u16string_view p, std::u16string_view q) {
    std::int64_t rest = 0;
    return StripLeading(longDivision(p, q, rest), u'0');
}

std::u16string RemainderBySmall(std::u16string_view p, std::u16string_view q) {
    std::int64_t rest = 0;
    longDivision(p, q, rest);
    const std::int64_t divisor = readWhole(q, 2147483647);
    if (divisor == 0)
        throw DivisionByZeroError();
    return StripLeading(decimalText(rest % divisor), u'0');
}

} // namespace radixmill::engine::Calculations
