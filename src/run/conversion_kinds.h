// SPDX-License-Identifier: MIT
// The twelve conversion kinds, in the order the selector lists them and the
// run tests them, with the step labels the error report shows for each.
#pragma once

#include <array>
#include <QString>
#include <string_view>

namespace radixmill {

struct ConversionKind {
    std::u16string_view text;
    int testLabel;
    // Bases are carried as this type from here to the engine.
    unsigned sourceBase;
    int sourceLabel;
    unsigned targetBase;
    int targetLabel;
};

inline constexpr std::array<ConversionKind, 12> ConversionKinds{{
    {u"Decimal To Hexadecimal", 108, 10, 110, 16, 112},
    {u"Decimal To Binary", 114, 10, 116, 2, 118},
    {u"Decimal To Octal", 120, 10, 122, 8, 124},
    {u"Hexadecimal To Decimal", 126, 16, 128, 10, 130},
    {u"Hexadecimal To Binary", 132, 16, 134, 2, 136},
    {u"Hexadecimal To Octal", 138, 16, 140, 8, 142},
    {u"Binary To Decimal", 144, 2, 146, 10, 148},
    {u"Binary To Hexadecimal", 150, 2, 152, 16, 154},
    {u"Binary To Octal", 156, 2, 158, 8, 160},
    {u"Octal To Decimal", 162, 8, 164, 10, 166},
    {u"Octal To Hexadecimal", 168, 8, 170, 16, 172},
    {u"Octal To Binary", 174, 8, 176, 2, 178},
}};

inline QString textOf(const ConversionKind& kind) {
    return QString::fromUtf16(kind.text.data(), static_cast<qsizetype>(kind.text.size()));
}

} // namespace radixmill
