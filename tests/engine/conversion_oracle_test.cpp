// SPDX-License-Identifier: MIT
// Cross-checks ConvertNumber against GMP on random inputs: every base pair
// the program offers, raised source bases up to 36, stray characters, and
// lengths around the double limit.
#include "engine/conversion.h"
#include "engine/digits.h"
#include "engine/errors.h"

#include <cfloat>
#include <gmp.h>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace radixmill::engine;
using namespace radixmill::engine::modNumberSystem;

namespace {

class Mpz {
  public:
    Mpz() { mpz_init(v); }
    ~Mpz() { mpz_clear(v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    mpz_t v;
};

// The expected result, or nothing when the value is beyond the largest double.
std::optional<std::u16string> oracle(const std::u16string& number, unsigned from, unsigned to) {
    Mpz value, limit;
    for (char16_t c : number) {
        mpz_mul_ui(value.v, value.v, from);
        mpz_add_ui(value.v, value.v, digitOf(c));
    }
    mpz_set_d(limit.v, DBL_MAX);
    if (mpz_cmp(value.v, limit.v) > 0)
        return std::nullopt;
    std::string text(mpz_sizeinbase(value.v, static_cast<int>(to)) + 2, '\0');
    mpz_get_str(text.data(), -static_cast<int>(to), value.v);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return std::u16string(text.begin(), text.end());
}

std::u16string decimal(unsigned n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

std::u16string randomNumber(std::mt19937_64& rng, unsigned base, std::size_t length, bool stray) {
    static const std::u16string alphabet = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::u16string strays = u" -.,+abcxyz\u00e9\u4e00\t";
    std::u16string s;
    for (std::size_t i = 0; i < length; ++i) {
        if (stray && rng() % 8 == 0)
            s += strays[rng() % strays.size()];
        else
            s += alphabet[rng() % base];
    }
    return s;
}

} // namespace

TEST(ConvertNumberOracle, AgreesWithGmpOnEveryBasePair) {
    std::mt19937_64 rng(20261208);
    const unsigned bases[] = {2, 8, 10, 16};
    // Lengths that reach the double limit in each base, and a little past it.
    const std::size_t maxLength[] = {1030, 345, 312, 260};
    int checked = 0;
    // The form that writes into a string reused from number to number.
    std::u16string reused;
    for (int round = 0; round < 300; ++round) {
        for (std::size_t f = 0; f < 4; ++f) {
            for (unsigned to : bases) {
                const unsigned from = bases[f];
                if (from == to)
                    continue;
                std::size_t length = round % 3 == 0 ? rng() % 25 : rng() % (maxLength[f] + 1);
                const std::u16string number = randomNumber(rng, from, length, round % 4 == 1);
                const auto expected = oracle(number, from, to);
                if (expected) {
                    ASSERT_EQ(ConvertNumber(number, decimal(from), decimal(to)), *expected)
                        << "from " << from << " to " << to << " length " << length;
                    ConvertNumber(number, from, to, reused);
                    ASSERT_EQ(reused, *expected) << "from " << from << " to " << to;
                } else {
                    ASSERT_THROW(ConvertNumber(number, decimal(from), decimal(to)), OverflowError);
                    const std::u16string before = reused;
                    ASSERT_THROW(ConvertNumber(number, from, to, reused), OverflowError);
                    ASSERT_EQ(reused, before); // left as it was
                }
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 300 * 12);
}

TEST(ConvertNumberOracle, AgreesWithGmpForRaisedAndUnusualBases) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 2000; ++round) {
        const unsigned from = 2 + rng() % 35; // 2 .. 36
        const unsigned to = 2 + rng() % 35;
        // Digits from the whole alphabet, so many sit at or above the base.
        const std::u16string number = randomNumber(rng, 36, rng() % 240, round % 2 == 0);
        const auto expected = oracle(number, from, to);
        if (expected)
            ASSERT_EQ(ConvertNumber(number, decimal(from), decimal(to)), *expected)
                << "from " << from << " to " << to;
        else
            ASSERT_THROW(ConvertNumber(number, decimal(from), decimal(to)), OverflowError);
    }
}

TEST(ConvertNumberOracle, AgreesWithGmpAroundWordBoundaries) {
    // 2^k - 1, 2^k and 2^k + 1 around the limits of one and two machine
    // words and of a double, with and without a digit the base does not have.
    const unsigned bases[] = {2, 3, 8, 10, 16, 36};
    for (unsigned k : {15u, 16u, 63u, 64u, 65u, 127u, 128u, 129u, 1023u}) {
        for (int offset : {-1, 0, 1}) {
            Mpz value;
            mpz_setbit(value.v, k);
            offset < 0 ? mpz_sub_ui(value.v, value.v, 1) : mpz_add_ui(value.v, value.v, offset);
            for (unsigned from : bases) {
                std::string text(mpz_sizeinbase(value.v, static_cast<int>(from)) + 2, '\0');
                mpz_get_str(text.data(), -static_cast<int>(from), value.v);
                text.resize(std::char_traits<char>::length(text.c_str()));
                for (const std::string& number : {text, "z" + text, text + "-z"}) {
                    const std::u16string wide(number.begin(), number.end());
                    for (unsigned to : bases) {
                        const auto expected = oracle(wide, from, to);
                        if (expected)
                            ASSERT_EQ(ConvertNumber(wide, decimal(from), decimal(to)), *expected)
                                << number << " from " << from << " to " << to;
                        else
                            ASSERT_THROW(ConvertNumber(wide, decimal(from), decimal(to)),
                                         OverflowError);
                    }
                }
            }
        }
    }
}
