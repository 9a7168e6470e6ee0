// SPDX-License-Identifier: MIT
// One line of a number list file turned into a row of the results table,
// by the same rule as "Start Converting", with the reason for a failure in
// plain words.
#pragma once

#include "engine/digits.h"
#include "input/line_reader.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <string>

namespace radixmill {

// The most bytes of a line that can still hold no more characters than the
// engine counts (a character takes at most three bytes in the system's
// encoding).
inline constexpr std::size_t MaxNumberBytes = 3 * engine::modNumberSystem::MaxTextLength;

struct ConvertedLine {
    // The "Number(s)" cell: the line as the rule changed it ("" becomes
    // "0", spaces become "0"); empty for a line too long to keep.
    std::u16string number;
    // The "Result" cell; empty when the number failed.
    std::u16string result;
    // Why it failed, in plain words; empty when it converted.
    QString failure;
};

class LineConversion {
  public:
    LineConversion(unsigned sourceBase, unsigned targetBase)
        : sourceBase_(sourceBase), targetBase_(targetBase) {}

    // `out` is reused from line to line so the strings keep their room.
    void convert(const LineReader::Line& line, ConvertedLine& out);
    // Only the "Number(s)" cell, for a row whose result is already known.
    void number(const LineReader::Line& line, std::u16string& number);

  private:
    // The line as text; false when it is too long for the rule.
    bool text(const LineReader::Line& line, std::u16string& number);
    void decode(std::string_view bytes, std::u16string& text);

    unsigned sourceBase_, targetBase_;
    // A byte order mark at the start of a line is a character: the reader
    // has left out the one at the start of the file.
    QStringDecoder decoder_{QStringConverter::System,
                            QStringConverter::Flag::Stateless |
                                QStringConverter::Flag::ConvertInitialBom};
};

// Copies `count` characters to bytes, each cut to its low byte; the OR of
// all of them, so that a result under 0x80 says the bytes are the text in
// ASCII. Written so that the compiler narrows many characters at a time.
inline char16_t NarrowAscii(char* __restrict to, const char16_t* __restrict from,
                            std::size_t count) {
    char16_t any = 0;
    for (std::size_t i = 0; i < count; ++i) {
        any |= from[i];
        to[i] = static_cast<char>(from[i]);
    }
    return any;
}

// Appends text in the system's encoding.
class TextEncoding {
  public:
    void append(std::string& out, std::u16string_view text);

  private:
    QStringEncoder encoder_{QStringConverter::System, QStringConverter::Flag::Stateless};
};

} // namespace radixmill
