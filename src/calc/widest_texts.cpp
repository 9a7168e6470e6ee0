// SPDX-License-Identifier: MIT
#include "calc/widest_texts.h"

#include <array>

namespace radixmill::calc {

namespace {

// Advance widths of the printable ASCII characters, space to tilde, in
// thousandths of an em, as Arial and Liberation Sans have them.
constexpr std::array<short, 95> AsciiWidths = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // ' '-'/'
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, // '0'-'?'
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // '@'-'O'
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, // 'P'-'_'
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, // '`'-'o'
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};     // 'p'-'~'
constexpr int WidestCharacter = 1100;

// The estimated width, and whether every character is printable ASCII.
int measure(const QString& text, bool& plain) {
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool printable = u >= 32 && u < 127;
        plain = plain && printable;
        width += printable ? AsciiWidths[u - 32] : WidestCharacter;
    }
    return width;
}

} // namespace

int WidestTexts::estimate(const QString& text) {
    bool plain = true;
    return measure(text, plain);
}

bool WidestTexts::add(int column, const QString& text) {
    if (text.isEmpty())
        return true; // an empty cell takes no room
    if (column > columns())
        kept_.resize(static_cast<std::size_t>(column));
    auto& kept = kept_[static_cast<std::size_t>(column - 1)];
    bool plain = true;
    const int width = measure(text, plain);
    if (kept.size() < Kept || width > kept.begin()->first) {
        kept.emplace(width, text);
        if (kept.size() > Kept)
            kept.erase(kept.begin());
    }
    return plain;
}

std::vector<QString> WidestTexts::of(int column) const {
    std::vector<QString> texts;
    if (column < 1 || column > columns())
        return texts;
    const auto& kept = kept_[static_cast<std::size_t>(column - 1)];
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        texts.push_back(it->second);
    return texts;
}

} // namespace radixmill::calc
