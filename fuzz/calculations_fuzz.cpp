// SPDX-License-Identifier: MIT
// The decimal-string operations against a plain reading of their rules, and
// every result's value against GMP. Input: an operation letter (A add,
// D multiply by digit, M multiply, P power, Q quotient and remainder, S text
// helpers), then comma-separated fields: two operand texts, a block width,
// and optionally a count and a character to put in front of the first
// operand (so that the 32 767-digit overflow points are reached by short
// inputs).
#include "engine_outcome.h"
#include "fuzz_support.h"
#include "mpz.h"
#include "retained/calculations.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace radixmill;
using namespace radixmill::fuzz;
namespace calc = radixmill::engine::Calculations;

namespace {

constexpr std::size_t LongestText = 32767;
constexpr std::int64_t Int32Max = 2147483647;

bool allDigits(std::u16string_view text) {
    return text.empty() || isDecimalText(text);
}

std::size_t roundUp(std::size_t n, std::size_t w) {
    return (n + w - 1) / w * w;
}

// The w digits of block j (counted from the right) of a decimal text.
std::uint64_t blockOf(std::u16string_view text, std::size_t j, std::size_t w) {
    std::uint64_t value = 0;
    for (std::size_t k = w; k-- > 0;) {
        const std::size_t fromRight = j * w + k;
        value =
            value * 10 + (fromRight < text.size() ? text[text.size() - 1 - fromRight] - u'0' : 0);
    }
    return value;
}

// The block-wise addition with its carry passes. Pass one adds the padded
// texts block by block; a block reaching 10^w keeps the rest and leaves a
// carry. The carry string, shifted one digit up, puts a 1 at the bottom of
// the next block; the sum text and the carry string pad to one block more
// than the last pass. A padded length of 32 767 digits or more overflows.
Outcome referenceAdd(std::u16string_view a, std::u16string_view b, unsigned w) {
    if (w == 0)
        return Outcome::error(Outcome::DivisionByZero);
    if (a.size() > LongestText || b.size() > LongestText)
        return Outcome::error(Outcome::Overflow);
    if (!allDigits(a) || !allDigits(b))
        return Outcome::error(Outcome::TypeMismatch);
    std::size_t length = std::max(roundUp(a.size(), w), roundUp(b.size(), w));
    if (length >= LongestText)
        return Outcome::error(Outcome::Overflow);
    std::uint64_t limit = 1;
    for (unsigned i = 0; i < w; ++i)
        limit *= 10;
    std::vector<std::uint64_t> sum;   // blocks, least significant first
    std::vector<std::size_t> carries; // blocks that made a carry
    for (std::size_t j = 0; j < length / w; ++j) {
        std::uint64_t t = blockOf(a, j, w) + blockOf(b, j, w);
        if (t >= limit) {
            t -= limit;
            carries.push_back(j);
        }
        sum.push_back(t);
    }
    while (!carries.empty()) {
        length += w;
        if (length >= LongestText)
            return Outcome::error(Outcome::Overflow);
        sum.push_back(0);
        std::vector<std::size_t> next;
        for (std::size_t j : carries)
            if (++sum[j + 1] == limit) {
                sum[j + 1] = 0;
                next.push_back(j + 1);
            }
        carries.swap(next);
    }
    std::u16string digits;
    for (std::size_t j = sum.size(); j-- > 0;) {
        std::u16string block(w, u'0');
        std::uint64_t v = sum[j];
        for (std::size_t k = w; k-- > 0; v /= 10)
            block[k] = static_cast<char16_t>(u'0' + v % 10);
        digits += block;
    }
    const std::size_t first = digits.find_first_not_of(u'0');
    return Outcome::of(first == std::u16string::npos ? u"0" : digits.substr(first));
}

// A whole number written in decimal digits read into a machine integer that
// overflows above `limit`.
std::optional<Outcome> readWhole(std::u16string_view text, std::int64_t limit, std::int64_t& out) {
    if (!isDecimalText(text))
        return Outcome::error(Outcome::TypeMismatch);
    out = 0;
    for (char16_t c : text) {
        out = out * 10 + (c - u'0');
        if (out > limit)
            return Outcome::error(Outcome::Overflow);
    }
    return std::nullopt;
}

// Repeated addition at block width 2, as many times as the digit says.
Outcome referenceMultiplyByDigit(std::u16string_view p, std::u16string_view digit) {
    std::int64_t times = 0;
    if (auto error = readWhole(digit, 32767, times))
        return *error;
    Outcome product = Outcome::of(u"");
    for (std::int64_t i = 0; i < times && product.kind == Outcome::Text; ++i)
        product = referenceAdd(product.text, p, 2);
    return product;
}

// Partial products of p by each digit of q (least significant first), shifted
// by their position, summed onto the first at block width 10.
Outcome referenceMultiply(std::u16string_view p, std::u16string_view q) {
    if (q.size() > LongestText)
        return Outcome::error(Outcome::Overflow);
    if (!allDigits(q))
        return Outcome::error(Outcome::TypeMismatch);
    Outcome result = Outcome::of(u"");
    for (std::size_t i = 0; i < q.size(); ++i) {
        Outcome partial = referenceMultiplyByDigit(p, q.substr(q.size() - 1 - i, 1));
        if (partial.kind != Outcome::Text)
            return partial;
        partial.text.append(i, u'0');
        result = i == 0 ? partial : referenceAdd(result.text, partial.text, 10);
        if (result.kind != Outcome::Text)
            return result;
    }
    return result;
}

// The value of a result text: the empty text reads as zero.
void valueOf(mpz_t out, std::u16string_view text) {
    if (text.empty())
        mpz_set_ui(out, 0);
    else
        setDecimal(out, text);
}

std::string asciiOf(const mpz_t value) {
    const std::u16string digits = digitsOf(value, 10);
    return std::string(digits.begin(), digits.end());
}

void expectValue(const char* call, const std::string& args, const Outcome& outcome,
                 const mpz_t expected) {
    if (outcome.kind != Outcome::Text)
        return;
    Mpz actual;
    valueOf(actual.v, outcome.text);
    if (mpz_cmp(actual.v, expected) != 0)
        mismatch(std::string(call) + "(" + args + ") gave " + outcome.describe() +
                 ", whose value is not " + asciiOf(expected));
}

// base^e by repeated multiplication from "1". Once a product equals the power
// it came from (bases 0 and 1), every later one does too.
Outcome referencePower(std::u16string_view base, std::u16string_view exponent) {
    if (!allDigits(exponent) || exponent.empty() || !allDigits(base))
        return Outcome::error(Outcome::TypeMismatch);
    const double e = std::stod(std::string(exponent.begin(), exponent.end()));
    Outcome power = Outcome::of(u"1");
    for (double i = 1; i <= e; ++i) {
        Outcome next = referenceMultiply(power.text, base);
        if (next.kind != Outcome::Text || next == power)
            return next.kind != Outcome::Text ? next : power;
        power = std::move(next);
    }
    return power;
}

// Long division digit by digit; the running value is read as a 32-bit whole
// number.
Outcome referenceDivision(std::u16string_view p, std::u16string_view q, bool remainder) {
    std::int64_t divisor = 0;
    if (auto error = readWhole(q, Int32Max, divisor))
        return *error;
    if (p.size() > LongestText)
        return Outcome::error(Outcome::Overflow);
    if (!allDigits(p))
        return Outcome::error(Outcome::TypeMismatch);
    std::string quotient;
    std::int64_t running = p.empty() ? 0 : p[0] - u'0';
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (divisor == 0)
            return Outcome::error(Outcome::DivisionByZero);
        quotient += std::to_string(running / divisor);
        running %= divisor;
        if (i + 1 < p.size()) {
            running = running * 10 + (p[i + 1] - u'0');
            if (running > Int32Max)
                return Outcome::error(Outcome::Overflow);
        }
    }
    if (remainder) {
        if (divisor == 0)
            return Outcome::error(Outcome::DivisionByZero);
        quotient = std::to_string(running % divisor);
    }
    const std::size_t first = quotient.find_first_not_of('0');
    return Outcome::of(asText(first == std::string::npos ? "0" : quotient.substr(first)));
}

void checkAdd(std::u16string_view a, std::u16string_view b, unsigned w) {
    const std::string args = shown(a) + ", " + shown(b) + ", " + std::to_string(w);
    const Outcome actual = outcomeOf([&] { return calc::AddDecimal(a, b, w); });
    expectSame("AddDecimal", args, actual, referenceAdd(a, b, w));
    if (actual.kind == Outcome::Text) {
        Mpz x, y;
        valueOf(x.v, a);
        valueOf(y.v, b);
        mpz_add(x.v, x.v, y.v);
        expectValue("AddDecimal", args, actual, x.v);
    }
}

void checkMultiplyByDigit(std::u16string_view p, std::u16string_view d) {
    const std::string args = shown(p) + ", " + shown(d);
    const Outcome actual = outcomeOf([&] { return calc::MultiplyByDigit(p, d); });
    expectSame("MultiplyByDigit", args, actual, referenceMultiplyByDigit(p, d));
    if (actual.kind == Outcome::Text && !actual.text.empty()) {
        Mpz x, y;
        valueOf(x.v, p);
        valueOf(y.v, d);
        mpz_mul(x.v, x.v, y.v);
        expectValue("MultiplyByDigit", args, actual, x.v);
    }
}

void checkMultiply(std::u16string_view p, std::u16string_view q) {
    const std::string args = shown(p) + ", " + shown(q);
    const Outcome actual = outcomeOf([&] { return calc::MultiplyDecimal(p, q); });
    expectSame("MultiplyDecimal", args, actual, referenceMultiply(p, q));
    if (actual.kind == Outcome::Text) {
        Mpz x, y;
        valueOf(x.v, p);
        valueOf(y.v, q);
        mpz_mul(x.v, x.v, y.v);
        expectValue("MultiplyDecimal", args, actual, x.v);
    }
}

// Digits of base^e, roughly; nullopt for a base of 0 or 1.
std::optional<double> powerDigits(std::u16string_view base, double e) {
    Mpz b;
    valueOf(b.v, base);
    if (mpz_cmp_ui(b.v, 1) <= 0)
        return std::nullopt;
    long exponent2 = 0;
    const double mantissa = mpz_get_d_2exp(&exponent2, b.v);
    return e * (std::log10(mantissa) + static_cast<double>(exponent2) * std::log10(2.0));
}

void checkPower(std::u16string_view base, std::u16string_view exponent) {
    const std::string args = shown(base) + ", " + shown(exponent);
    Outcome expected;
    double e = 0;
    if (!allDigits(exponent) || exponent.empty() || !allDigits(base)) {
        expected = Outcome::error(Outcome::TypeMismatch);
    } else if (exponent.size() > 300) {
        return;
    } else {
        e = std::stod(std::string(exponent.begin(), exponent.end()));
        const auto digits = powerDigits(base, e);
        if (digits && *digits > LongestText + 64) {
            expected = Outcome::error(Outcome::Overflow); // the result alone is too long
        } else {
            const double length = static_cast<double>(base.size());
            const double work = digits ? length * e * (*digits / 2 + length) : length * length;
            if (work > 2e4)
                return; // too slow to follow here (and for the program)
            expected = referencePower(base, exponent);
        }
    }
    const Outcome actual = outcomeOf([&] { return calc::PowerDecimal(base, exponent); });
    expectSame("PowerDecimal", args, actual, expected);
    if (actual.kind == Outcome::Text && e <= 1e6) {
        Mpz x;
        valueOf(x.v, base);
        mpz_pow_ui(x.v, x.v, static_cast<unsigned long>(e));
        if (!(mpz_sgn(x.v) == 0 && actual.text.empty()))
            expectValue("PowerDecimal", args, actual, x.v);
    }
}

void checkDivision(std::u16string_view p, std::u16string_view q) {
    const std::string args = shown(p) + ", " + shown(q);
    const Outcome quotient = outcomeOf([&] { return calc::DivideBySmall(p, q); });
    const Outcome remainder = outcomeOf([&] { return calc::RemainderBySmall(p, q); });
    expectSame("DivideBySmall", args, quotient, referenceDivision(p, q, false));
    expectSame("RemainderBySmall", args, remainder, referenceDivision(p, q, true));
    if (quotient.kind == Outcome::Text && remainder.kind == Outcome::Text) {
        Mpz x, y, quot, rem;
        valueOf(x.v, p);
        valueOf(y.v, q);
        mpz_fdiv_qr(quot.v, rem.v, x.v, y.v);
        expectValue("DivideBySmall", args, quotient, quot.v);
        expectValue("RemainderBySmall", args, remainder, rem.v);
    }
}

void checkTextHelpers(std::u16string_view a, std::u16string_view b, unsigned w) {
    const std::string args = shown(a) + ", " + shown(b);
    std::u16string reversed;
    for (std::size_t i = a.size(); i-- > 0;)
        reversed += a[i];
    if (calc::ReverseText(a) != reversed)
        mismatch("ReverseText(" + args + ")");
    const std::size_t length = a.size() + b.size();
    if (calc::PadLeftZeros(a, length) != std::u16string(b.size(), u'0') + std::u16string(a))
        mismatch("PadLeftZeros(" + args + ")");
    const char16_t c = b.empty() ? u'0' : b[0];
    std::size_t first = 0;
    while (first < a.size() && a[first] == c)
        ++first;
    const std::u16string stripped =
        first == a.size() ? std::u16string(1, c) : std::u16string(a.substr(first));
    if (calc::StripLeading(a, c) != stripped)
        mismatch("StripLeading(" + args + ")");
    bool zeros = true;
    for (char16_t x : a)
        zeros = zeros && x == u'0';
    if (calc::IsAllZeros(a) != zeros)
        mismatch("IsAllZeros(" + args + ")");
    if (w != 0) {
        std::size_t multiple = 0;
        while (multiple < a.size())
            multiple += w;
        if (calc::RoundUpToMultiple(a.size(), w) != multiple)
            mismatch("RoundUpToMultiple(" + std::to_string(a.size()) + ", " + std::to_string(w) +
                     ")");
    }
}

// A count and a character put in front of the first operand.
void prefix(std::u16string& text, std::u16string_view count, std::u16string_view character) {
    if (count.empty() || count.size() > 6 || !isDecimalText(count))
        return;
    const std::size_t n = std::stoul(std::string(count.begin(), count.end()));
    if (n <= LongestText + 64)
        text.insert(0, n, character.empty() ? u'0' : character[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    Fields fields(data + 1, size - 1, ',');
    std::u16string a = fields.next();
    const std::u16string b = fields.next();
    const std::u16string width = fields.next();
    const std::u16string count = fields.next();
    prefix(a, count, fields.next());
    // The block width: a decimal field, or any character taken modulo 16.
    unsigned w = width.empty() ? 15u : static_cast<unsigned>(width[0] % 16);
    if (isDecimalText(width) && width.size() <= 2)
        w = static_cast<unsigned>(std::stoul(std::string(width.begin(), width.end())) % 16);

    switch (data[0]) {
    case 'A':
        checkAdd(a, b, w);
        break;
    case 'D':
        // The digit is one character in the program; longer counts are slow.
        if (b.size() <= 1 || a.size() < 64)
            checkMultiplyByDigit(a, b);
        break;
    case 'M':
        if (a.size() * b.size() <= 5000)
            checkMultiply(a, b);
        break;
    case 'P':
        checkPower(a, b);
        break;
    case 'Q':
        checkDivision(a, b);
        break;
    case 'S':
        checkTextHelpers(a, b, w);
        break;
    default:
        return -1;
    }
    return 0;
}
