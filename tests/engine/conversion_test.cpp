// SPDX-License-Identifier: MIT
#include "engine/conversion.h"
#include "engine/errors.h"

#include <gtest/gtest.h>

using namespace radixmill::engine;
using namespace radixmill::engine::modNumberSystem;

namespace {
// Builds a run of n copies of c, for the long inputs below.
std::u16string repeat(char16_t c, std::size_t n) {
    return std::u16string(n, c);
}
} // namespace

// Input is read leniently: '-', '.' and ' ' count as digit 0, and a digit at or above the base is
// still weighted. So "1.5" in base 10 is 105, which is 0x69, "12" in base 2 is 2 + 2 = 4, and "1G"
// in base 16 is 16 + 16 = 32. Output digits are upper case, and an empty number gives "0".
TEST(ConvertNumber, ConvertsTheDocumentedExamples) {
    const struct {
        std::u16string number, from, to, result;
    } cases[] = {
        {u"1Ab", u"16", u"8", u"653"},
        {u"255", u"10", u"16", u"FF"},
        {u"FF", u"16", u"10", u"255"},
        {u"ff", u"16", u"2", u"11111111"},
        {u"777", u"8", u"2", u"111111111"},
        {u"1010", u"2", u"8", u"12"},
        {u"0", u"10", u"16", u"0"},
        {u"000", u"10", u"8", u"0"},
        {u"", u"10", u"16", u"0"},
        {u"0012", u"10", u"2", u"1100"},
        {u"-5", u"10", u"16", u"5"},
        {u"1.5", u"10", u"16", u"69"},
        {u"12", u"2", u"10", u"4"},
        {u"1G", u"16", u"10", u"32"},
        {u"18446744073709551615", u"10", u"16", u"FFFFFFFFFFFFFFFF"},
        {u"FFFFFFFFFFFFFFFF", u"16", u"10", u"18446744073709551615"},
        {u"18446744073709551616", u"10", u"16", u"10000000000000000"},
        {u"ZZ", u"36", u"10", u"1295"},
        {u"777", u"8", u"10", u"511"},
        {u"12", u"3", u"10", u"5"},
        {u"Z", u"36", u"36", u"Z"},
        {u"255", u"10", u"36", u"73"},
        {u"1 0", u"10", u"16", u"64"},
        {u"Z", u"36", u"10", u"35"},
        {u"10", u"36", u"10", u"36"},
        {u"35", u"10", u"36", u"Z"},
        {u"0255", u"10", u"16", u"FF"},
    };
    // The input is streamed into the failure message to show which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(ConvertNumber(c.number, c.from, c.to), c.result)
            << std::string(c.number.begin(), c.number.end());
}

// Base 0 weights only the last digit: 1·0² + 2·0¹ + 3·0⁰ = 3. Base 1 sums the digits to 6. A
// leading-zero base of 2⁶⁴ gives 2⁶⁴ + 1, which is 10000000000000001 in hex.
TEST(ConvertNumber, AcceptsUnusualSourceBases) {
    EXPECT_EQ(ConvertNumber(u"123", u"0", u"10"), u"3"); // only 0^0 = 1 counts
    EXPECT_EQ(ConvertNumber(u"123", u"1", u"10"), u"6"); // every weight is 1
    EXPECT_EQ(ConvertNumber(u"11", u"100", u"10"), u"101");
    EXPECT_EQ(ConvertNumber(u"11", u"018446744073709551616", u"16"), u"10000000000000001");
    // A base beyond any double leaves a lone last digit alone ...
    EXPECT_EQ(ConvertNumber(u"0007", u"1" + repeat(u'0', 400), u"10"), u"7");
    // ... and overflows as soon as a higher digit is not zero.
    EXPECT_THROW(ConvertNumber(u"17", u"1" + repeat(u'0', 400), u"10"), OverflowError);
}

// The cases test the value reached, not the digit count. 308 nines are below 10³⁰⁸ and convert,
// and 255 F's are 2¹⁰²⁰ − 1. 256 F's reach 2¹⁰²⁴ − 1, and 1 024 ones or 342 sevens also pass
// 2¹⁰²³, so they overflow.
TEST(ConvertNumber, StopsAtTheLargestDouble) {
    const std::u16string dblMax =
        u"17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
        u"86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
        u"45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
        u"168738177180919299881250404026184124858368";
    // The last digit of dblMax is 8, so changing it to 9 adds exactly one.
    const std::u16string dblMaxPlusOne = dblMax.substr(0, dblMax.size() - 1) + u"9";
    const struct {
        std::u16string number, from;
        bool converts;
    } cases[] = {
        {repeat(u'9', 308), u"10", true},
        {repeat(u'9', 309), u"10", false},
        {repeat(u'F', 255), u"16", true},
        {repeat(u'F', 256), u"16", false},
        {repeat(u'1', 1023), u"2", true},
        {repeat(u'1', 1024), u"2", false},
        {repeat(u'7', 341), u"8", true},
        {repeat(u'7', 342), u"8", false},
        {dblMax, u"10", true},
        {dblMaxPlusOne, u"10", false},
        {u"1" + repeat(u'0', 1023), u"2", true}, // 2^1023
        {u"1" + repeat(u'0', 1024), u"2", false},
        {repeat(u'0', 32000) + u"1", u"36", true}, // long, but small
        {repeat(u'0', 32768), u"10", false},       // too long to count
    };
    // Every case is tried against each of the four target bases, so the limit is shown to hold
    // whatever the output base.
    for (const auto& c : cases) {
        for (const std::u16string to : {u"2", u"8", u"10", u"16"}) {
            if (c.converts)
                EXPECT_NO_THROW(ConvertNumber(c.number, c.from, to)) << c.number.size();
            else
                EXPECT_THROW(ConvertNumber(c.number, c.from, to), OverflowError) << c.number.size();
        }
    }
    // The expected hex has 13 + 1 + 242 = 256 digits, as long as the 256 F's that overflow, yet
    // smaller.
    EXPECT_EQ(ConvertNumber(dblMax, u"10", u"16"), repeat(u'F', 13) + u"8" + repeat(u'0', 242));
}

// Target base 0 fails as a division only when there is a nonzero value to divide, and the overflow
// check on the input comes before it.
TEST(ConvertNumber, ChecksTheTargetBase) {
    EXPECT_THROW(ConvertNumber(u"5", u"10", u"0"), DivisionByZeroError);
    EXPECT_EQ(ConvertNumber(u"0", u"10", u"0"), u"0"); // nothing to divide
    EXPECT_THROW(ConvertNumber(repeat(u'9', 309), u"10", u"0"), OverflowError);
    EXPECT_THROW(ConvertNumber(u"5", u"10", u"1"), InvalidBaseError);
    EXPECT_THROW(ConvertNumber(u"5", u"10", u"37"), InvalidBaseError);
    // 4294967296 is 2³², too large for 32 bits, so it is reported as an overflow rather than an
    // invalid base.
    EXPECT_THROW(ConvertNumber(u"5", u"10", u"4294967296"), OverflowError);
    // The base strings must be decimal digits, and an empty one is rejected.
    EXPECT_THROW(ConvertNumber(u"5", u"", u"10"), TypeMismatchError);
    EXPECT_THROW(ConvertNumber(u"5", u"1x", u"10"), TypeMismatchError);
}
