// SPDX-License-Identifier: MIT
#include "engine/conversion.h"
#include "engine/digits.h"
#include "engine/errors.h"

#include <gtest/gtest.h>

using namespace radixmill::engine;
using namespace radixmill::engine::modNumberSystem;

// Any character outside 0–9, A–Z and a–z reads as 0, including accented, dotless and fullwidth
// forms that case mapping might otherwise turn into digits.
TEST(DigitAlphabet, ReadsLenientlyAndWritesUpperCase) {
    const struct {
        char16_t character;
        unsigned value;
    } cases[] = {
        // Digits and letters of either case; then what is no digit, down to
        // a dotless i (upper-cased it would be "I") and a fullwidth one.
        {u'7', 7},  {u'0', 0},  {u'9', 9},      {u'a', 10},     {u'A', 10},
        {u'F', 15}, {u'z', 35}, {u'Z', 35},     {u'-', 0},      {u' ', 0},
        {u'.', 0},  {u'@', 0},  {u'[', 0},      {u'`', 0},      {u'{', 0},
        {u'/', 0},  {u':', 0},  {u'\u00e4', 0}, {u'\u0131', 0}, {u'\uff11', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(digitOf(c.character), c.value)
            << "character U+" << std::hex << static_cast<int>(c.character);
    // Written digits are upper case, read back as the same values.
    for (unsigned value = 0; value < 36; ++value) {
        // Builds the upper-case digit for each value 0–35.
        const char16_t written =
            static_cast<char16_t>(value < 10 ? u'0' + value : u'A' + value - 10);
        // Converting a single digit from base 36 to base 36 must give back the same upper-case
        // character.
        EXPECT_EQ(ConvertNumber(std::u16string(1, written), 36, 36), std::u16string(1, written));
        EXPECT_EQ(digitOf(written), value);
    }
}

// Non-digits count as 0, so "   " needs base 1 and "1-2" base 3. In "Hello" the largest digit is
// 'o' at 24, giving 25.
TEST(MinimalBase, IsTheLargestDigitPlusOne) {
    const struct {
        std::u16string text;
        double base;
    } cases[] = {
        {u"0", 1},  {u"7", 8},      {u"101", 2}, {u"19", 10}, {u"FF", 16}, {u"ff", 16}, {u"1-2", 3},
        {u"z", 36}, {u"Hello", 25}, {u"9", 10},  {u"F", 16},  {u"1F", 16}, {u"   ", 1}, {u"1 0", 2},
    };
    // Each case is copied because MinimalBase takes the text by non-const reference and may change
    // it.
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        std::u16string text = c.text;
        EXPECT_EQ(MinimalBase(text), c.base);
        EXPECT_EQ(text, c.text) << "a non-empty text is left alone";
    }
}

// An empty text is replaced by "0" in the caller's string, and base 1 is returned.
TEST(MinimalBase, TurnsTheCallersEmptyTextIntoZero) {
    std::u16string text;
    EXPECT_EQ(MinimalBase(text), 1);
    EXPECT_EQ(text, u"0");
}

// 32 767 characters are accepted; one more throws, even though the digits are all the same.
TEST(MinimalBase, CountsAtMost32767Characters) {
    std::u16string longest(32767, u'1');
    EXPECT_EQ(MinimalBase(longest), 2);
    std::u16string tooLong(32768, u'1');
    EXPECT_THROW(MinimalBase(tooLong), OverflowError);
}
