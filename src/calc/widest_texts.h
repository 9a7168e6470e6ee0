// SPDX-License-Identifier: MIT
// The texts of each column that could be its widest. The office fits a
// column by measuring every cell in it, which takes seconds at a million
// rows; the widest cell alone gives the same width. The program cannot
// measure as the office does, but it can rank the texts by their width in
// the office's usual font (Liberation Sans, whose glyphs are as wide as
// Arial's) and keep the first few hundred of each column, among which the
// widest lies: those the office then measures.
#pragma once

#include <QString>
#include <set>
#include <utility>
#include <vector>

namespace radixmill::calc {

class WidestTexts {
  public:
    // Notes a cell's text; columns from 1. Returns whether the text is
    // printable ASCII only (else it may need more than a plain line's
    // height: other scripts, line breaks, control characters).
    bool add(int column, const QString& text);
    // The texts kept for a column, widest first; none for an empty column.
    std::vector<QString> of(int column) const;
    int columns() const { return static_cast<int>(kept_.size()); }

    // A text's width in thousandths of the font's size; characters beyond
    // ASCII count as the widest.
    static int estimate(const QString& text);
    // How many texts each column keeps.
    static constexpr std::size_t Kept = 512;

  private:
    // Ordered by estimated width, so the narrowest goes first when full.
    std::vector<std::set<std::pair<int, QString>>> kept_;
};

} // namespace radixmill::calc
