// SPDX-License-Identifier: MIT
#include "engine/digits.h"
#include "engine/errors.h"
#include "retained/digit_values.h"

#include <gtest/gtest.h>

using namespace radixmill::engine;
using namespace radixmill::engine::modNumberSystem;

TEST(DigitValue, ReadsTheLenientAlphabet) {
    const struct {
        std::u16string character;
        double value;
    } cases[] = {
        {u"7", 7},
        {u"0", 0},
        {u"9", 9},
        {u"a", 10},
        {u"A", 10},
        {u"F", 15},
        {u"z", 35},
        {u"Z", 35},
        {u"-", 0},
        {u" ", 0},
        {u".", 0},
        {u"@", 0},
        {u"[", 0},
        {u"`", 0},
        {u"{", 0},
        {u"/", 0},
        {u":", 0},
        {u"\u00e4", 0},
        {u"\u0131", 0}, // dotless i upper-cases to "I"
                        // elsewhere; here it is not a
                        // digit
        {u"\uff11", 0}, // fullwidth one
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitValue(c.character), c.value)
            << "character U+" << std::hex << static_cast<int>(c.character[0]);
}

TEST(DigitChar, WritesUpperCaseAndNothingAbove35) {
    const struct {
        double value;
        std::u16string text;
    } cases[] = {
        {0, u"0"}, {9, u"9"}, {10, u"A"}, {15, u"F"}, {35, u"Z"}, {36, u""}, {1e300, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitChar(c.value), c.text) << c.value;
    EXPECT_EQ(DigitChar(-0.0), u"0");
}

TEST(MinimalBase, IsTheLargestDigitPlusOne) {
    const struct {
        std::u16string text;
        double base;
    } cases[] = {
        {u"0", 1},  {u"7", 8},      {u"101", 2}, {u"19", 10}, {u"FF", 16}, {u"ff", 16}, {u"1-2", 3},
        {u"z", 36}, {u"Hello", 25}, {u"9", 10},  {u"F", 16},  {u"1F", 16}, {u"   ", 1}, {u"1 0", 2},
    };
    for (auto c : cases) {
        std::u16string text = c.text;
        EXPECT_EQ(MinimalBase(text), c.base);
        EXPECT_EQ(text, c.text) << "a non-empty text is left alone";
    }
}

TEST(MinimalBase, TurnsTheCallersEmptyTextIntoZero) {
    std::u16string text;
    EXPECT_EQ(MinimalBase(text), 1);
    EXPECT_EQ(text, u"0");
}

TEST(MinimalBase, CountsAtMost32767Characters) {
    std::u16string longest(32767, u'1');
    EXPECT_EQ(MinimalBase(longest), 2);
    std::u16string tooLong(32768, u'1');
    EXPECT_THROW(MinimalBase(tooLong), OverflowError);
}

TEST(LargestValue, FoldsWithLargerOf) {
    EXPECT_EQ(LargestValue({4}), 4);
    EXPECT_EQ(LargestValue({3, 9}), 9);
    EXPECT_EQ(LargestValue({3, 9, 1, 35, 2}), 35);
    EXPECT_THROW(LargestValue({}), EngineError);
    EXPECT_EQ(LargerOf(0, 35), 35);
    EXPECT_EQ(LargerOf(35, 0), 35);
    EXPECT_EQ(LargerOf(12, 12), 12);
}
