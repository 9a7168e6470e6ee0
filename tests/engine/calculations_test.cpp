// SPDX-License-Identifier: MIT
#include "engine/errors.h"
#include "retained/calculations.h"

#include <gtest/gtest.h>

using namespace radixmill::engine;
using namespace radixmill::engine::Calculations;

// The cases show that the width passed in never changes the sum, only how the digits are grouped.
// Empty operands add to "0", and leading zeros are dropped from the result, so "007" plus "" gives
// "7".
TEST(AddDecimal, MatchesTheWorkedSums) {
    const struct {
        std::u16string a, b;
        // The digit block size. Each operand is padded up to a multiple of it; zero is rejected,
        // as RejectsWhatIsNotADecimalString expects.
        unsigned width;
        std::u16string sum;
    } cases[] = {
        {u"99", u"1", 2, u"100"},
        {u"9999", u"1", 2, u"10000"},
        {u"999999999999999", u"1", 15, u"1000000000000000"},
        {u"", u"", 15, u"0"},
        {u"007", u"", 10, u"7"},
        {u"123", u"4567", 2, u"4690"},
        {u"000", u"000", 1, u"0"},
        {u"5", u"5", 1, u"10"},
        {u"18446744073709551615", u"1", 15, u"18446744073709551616"},
        {u"99999999999999999999999999999", u"99999999999999999999999999999", 10,
         u"199999999999999999999999999998"},
    };
    // Each case is checked on its own, so one wrong sum does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ(AddDecimal(c.a, c.b, c.width), c.sum);
}

TEST(AddDecimal, OverflowsWhenThePaddedSumReaches32767Digits) {
    // 32 760 digits pad to 32 760 at width 15 or 10 and fit ...
    const std::u16string ones(32760, u'1');
    // 32 760 is already a multiple of 10, so padding adds nothing and the result keeps 32 760
    // digits, under the 32 767 limit.
    EXPECT_EQ(AddDecimal(ones, u"1", 10).size(), 32760u);
    // ... but the same text padded to width 15 reaches 32 775.
    EXPECT_THROW(AddDecimal(std::u16string(32761, u'1'), u"1", 15), OverflowError);
    // A carry that must climb through all-nines blocks needs one pass more per
    // block, each pass one block wider.
    // N nines plus one at width 10 take N / 10 + 1 passes, padding to 2N.
    EXPECT_EQ(AddDecimal(std::u16string(16380, u'9'), u"1", 10),
              u"1" + std::u16string(16380, u'0'));
    // Tracing the formula: 16 380 nines take 1 639 passes and pad to 32 760, which fits; 16 390
    // nines take 1 640 passes and pad to 32 780, past 32 767.
    EXPECT_THROW(AddDecimal(std::u16string(16390, u'9'), u"1", 10), OverflowError);
    // Even at width 1, where padding adds nothing, 32 768 digits are one past the limit, and the
    // sum would be just "0".
    EXPECT_THROW(AddDecimal(std::u16string(32768, u'0'), u"", 1), OverflowError);
}

TEST(AddDecimal, RejectsWhatIsNotADecimalString) {
    // 'A' is not a decimal digit, so the whole call fails instead of reading it as some value.
    EXPECT_THROW(AddDecimal(u"1A", u"1", 2), TypeMismatchError);
    // A width of zero is reported as a division by zero rather than as a bad argument.
    EXPECT_THROW(AddDecimal(u"1", u"1", 0), DivisionByZeroError);
}

// A single zero digit as multiplier yields an empty string, while an all-zero multiplicand yields
// "0". A zero digit inside a longer multiplier, as in 12 times 10, still gives the full product
// 120.
TEST(Multiplication, KeepsTheEmptyResultsOfAZeroDigit) {
    EXPECT_EQ(MultiplyByDigit(u"007", u"2"), u"14");
    EXPECT_EQ(MultiplyByDigit(u"12", u"0"), u"");
    EXPECT_EQ(MultiplyByDigit(u"000", u"3"), u"0");
    EXPECT_EQ(MultiplyDecimal(u"12", u"34"), u"408");
    EXPECT_EQ(MultiplyDecimal(u"12", u"10"), u"120");
    EXPECT_EQ(MultiplyDecimal(u"12", u"0"), u"");
    EXPECT_EQ(MultiplyDecimal(u"12", u"00"), u"0");
    EXPECT_EQ(MultiplyDecimal(u"99999999999", u"99999999999"), u"9999999999800000000001");
    EXPECT_THROW(MultiplyByDigit(u"12", u"x"), TypeMismatchError);
}

// Exponent 0 gives "1", and base "0" gives the empty string seen for a zero multiplier. 10 to the
// 40 000 would need 40 001 digits, past the 32 767-digit limit, so it throws, while 1 to a huge
// power stays "1".
TEST(PowerDecimal, RaisesToWholePowers) {
    EXPECT_EQ(PowerDecimal(u"16", u"2"), u"256");
    EXPECT_EQ(PowerDecimal(u"16", u"0"), u"1");
    EXPECT_EQ(PowerDecimal(u"2", u"64"), u"18446744073709551616");
    EXPECT_EQ(PowerDecimal(u"10", u"30"), u"1" + std::u16string(30, u'0'));
    EXPECT_EQ(PowerDecimal(u"1", u"99999999999"), u"1");
    EXPECT_EQ(PowerDecimal(u"0", u"5"), u"");
    EXPECT_THROW(PowerDecimal(u"10", u"40000"), OverflowError);
}

// Leading zeros in the dividend do not change the result, and an empty dividend gives quotient "0"
// and remainder "0".
TEST(SmallDivision, DividesAndKeepsTheRemainder) {
    const struct {
        std::u16string p, q, quotient, remainder;
    } cases[] = {
        {u"255", u"16", u"15", u"15"},
        {u"7", u"16", u"0", u"7"},
        {u"427", u"8", u"53", u"3"},
        {u"0255", u"16", u"15", u"15"},
        {u"", u"16", u"0", u"0"},
        {u"18446744073709551616", u"10", u"1844674407370955161", u"6"},
    };
    for (const auto& c : cases) {
        // The dividend is streamed into the failure message so a failing case can be told apart.
        EXPECT_EQ(DivideBySmall(c.p, c.q), c.quotient) << std::string(c.p.begin(), c.p.end());
        EXPECT_EQ(RemainderBySmall(c.p, c.q), c.remainder);
    }
}

// The divisor must fit a signed 32-bit value, and zero fails only when there is a digit to divide.
TEST(SmallDivision, FailsLikeA32BitDivision) {
    EXPECT_THROW(DivideBySmall(u"5", u"0"), DivisionByZeroError);
    EXPECT_THROW(RemainderBySmall(u"5", u"0"), DivisionByZeroError);
    EXPECT_EQ(DivideBySmall(u"", u"0"), u"0"); // no digit, no division
    // 2147483648 is one past the largest signed 32-bit value, so it overflows even though the
    // dividend is tiny.
    EXPECT_THROW(DivideBySmall(u"5", u"2147483648"), OverflowError);
    // The running value 9 999 999 999 does not fit 32 bits.
    EXPECT_THROW(DivideBySmall(u"99999999999", u"2147483647"), OverflowError);
}

// StripLeading keeps a single '0' when nothing else would remain, IsAllZeros counts the empty
// string as zeros, and RoundUpToMultiple maps 16 to 30 at step 15 but leaves 0 and 15 as they are.
TEST(TextHelpers, BehaveAtTheirEdges) {
    EXPECT_EQ(ReverseText(u"bA1"), u"1Ab");
    EXPECT_EQ(ReverseText(u""), u"");
    EXPECT_EQ(PadLeftZeros(u"7", 3), u"007");
    EXPECT_EQ(PadLeftZeros(u"123", 3), u"123");
    EXPECT_EQ(StripLeading(u"000", u'0'), u"0");
    EXPECT_EQ(StripLeading(u"", u'0'), u"0");
    EXPECT_EQ(StripLeading(u"00120", u'0'), u"120");
    EXPECT_TRUE(IsAllZeros(u""));
    EXPECT_TRUE(IsAllZeros(u"000"));
    EXPECT_FALSE(IsAllZeros(u"0010"));
    EXPECT_EQ(RoundUpToMultiple(0, 15), 0u);
    EXPECT_EQ(RoundUpToMultiple(1, 15), 15u);
    EXPECT_EQ(RoundUpToMultiple(15, 15), 15u);
    EXPECT_EQ(RoundUpToMultiple(16, 15), 30u);
}
