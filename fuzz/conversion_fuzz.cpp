// SPDX-License-Identifier: MIT
// ConvertNumber and MinimalBase on arbitrary texts, against GMP. Input: an
// operation letter (C or M; any other byte is no input), then comma-separated fields: the number
// (or decimal) text, the source base, the target base, and optionally a length to which the number
// is padded with leading zeros (to reach the 32 767-character limit without
// long inputs).
#include "engine/conversion.h"
#include "engine/digits.h"
#include "engine_outcome.h"
#include "fuzz_support.h"
#include "mpz.h"

#include <cfloat>
#include <string>

using namespace radixmill;
using namespace radixmill::fuzz;
namespace ns = radixmill::engine::modNumberSystem;

namespace {

constexpr std::size_t LongestText = 32767;

// Digit values as the program documents them: "0"-"9" are 0-9, letters of
// either case 10-35, every other character 0.
unsigned referenceDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    return 0;
}

class Reference {
  public:
    Reference() { mpz_set_d(doubleMax_.v, DBL_MAX); }

    // Σ digit × base^position by Horner's rule. With `bounded`, stops once
    // the value is past the largest double (for bases from 1 the value never
    // falls again) and returns false.
    bool valueOf(std::u16string_view number, const mpz_t base, bool bounded, mpz_t out) const {
        mpz_set_ui(out, 0);
        const bool monotone = mpz_cmp_ui(base, 1) >= 0;
        for (char16_t c : number) {
            mpz_mul(out, out, base);
            mpz_add_ui(out, out, referenceDigit(c));
            if (bounded && monotone && aboveDoubleMax(out))
                return false;
        }
        return !(bounded && aboveDoubleMax(out));
    }

    bool aboveDoubleMax(const mpz_t value) const { return mpz_cmp(value, doubleMax_.v) > 0; }

    // A non-zero value written in the base of a target base text.
    Outcome write(const mpz_t value, std::u16string_view target) const {
        if (!isDecimalText(target))
            return Outcome::error(Outcome::TypeMismatch);
        Mpz base;
        setDecimal(base.v, target);
        if (mpz_cmp_ui(base.v, 2147483647) > 0)
            return Outcome::error(Outcome::Overflow);
        const unsigned long b = mpz_get_ui(base.v);
        if (b == 0)
            return Outcome::error(Outcome::DivisionByZero);
        if (b == 1 || b > 36)
            return Outcome::error(Outcome::InvalidBase);
        return Outcome::of(digitsOf(value, static_cast<int>(b)));
    }

  private:
    Mpz doubleMax_;
};

Outcome expectedConversion(const Reference& ref, std::u16string_view number,
                           std::u16string_view source, std::u16string_view target) {
    if (number.size() > LongestText)
        return Outcome::error(Outcome::Overflow);
    if (!isDecimalText(source))
        return Outcome::error(Outcome::TypeMismatch);
    Mpz base, value;
    setDecimal(base.v, source);
    if (!ref.valueOf(number, base.v, true, value.v))
        return Outcome::error(Outcome::Overflow);
    if (mpz_sgn(value.v) == 0)
        return Outcome::of(u"0");
    return ref.write(value.v, target);
}

void checkMinimalBase(const std::u16string& number) {
    std::u16string text = number;
    const Outcome actual = outcomeOf([&] {
        const double base = ns::MinimalBase(text);
        return asText(std::to_string(static_cast<long long>(base)));
    });
    Outcome expected = Outcome::error(Outcome::Overflow);
    if (number.size() <= LongestText) {
        unsigned largest = 0;
        for (char16_t c : number)
            largest = std::max(largest, referenceDigit(c));
        expected = Outcome::of(asText(std::to_string(largest + 1)));
    }
    expectSame("MinimalBase", shown(number), actual, expected);
    if (number.empty() && text != u"0")
        mismatch("MinimalBase left an empty text as " + shown(text) + ", not \"0\"");
    // The single-character reading agrees with the same alphabet.
    for (std::size_t i = 0; i < number.size() && i < 64; ++i)
        if (ns::digitOf(number[i]) != referenceDigit(number[i]))
            mismatch("digitOf(" + shown(std::u16string(1, number[i])) + ") is not " +
                     std::to_string(referenceDigit(number[i])));
}

// Leading zeros up to the asked length (a decimal field, capped a little past
// the text limit), so that the length limit is reached by short inputs.
void padNumber(std::u16string& number, std::u16string_view field) {
    if (field.empty() || field.size() > 6 || !isDecimalText(field))
        return;
    const std::size_t length = std::stoul(std::string(field.begin(), field.end()));
    if (length > number.size() && length <= LongestText + 64)
        number.insert(0, length - number.size(), u'0');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Reference ref;
    if (size == 0)
        return 0;
    Fields fields(data + 1, size - 1, ',');
    std::u16string number = fields.next();
    const std::u16string source = fields.next();
    const std::u16string target = fields.next();
    padNumber(number, fields.next());
    const std::string args = shown(number) + ", " + shown(source) + ", " + shown(target);

    switch (data[0]) {
    case 'C':
        expectSame("ConvertNumber", args,
                   outcomeOf([&] { return ns::ConvertNumber(number, source, target); }),
                   expectedConversion(ref, number, source, target));
        break;
    case 'M':
        checkMinimalBase(number);
        break;
    default:
        return -1; // not an operation: keep such inputs out of the corpus
    }
    return 0;
}
