// SPDX-License-Identifier: MIT
// Splits a stream of bytes into lines a block at a time, in memory bounded
// by the longest line it keeps: feed a block, take the complete lines, feed
// the next. A line ends at CR, at CR LF or at a lone LF; a line end split
// between two blocks counts once. Text after the last line end is a line
// of its own once the stream is finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace radixmill {

// What marks a text file as UTF-8 when it comes first.
inline constexpr std::string_view Utf8ByteOrderMark("\xEF\xBB\xBF");

// Bytes that read the same in every encoding the system may use: a line of
// them needs no decoder.
inline bool IsAscii(std::string_view bytes) {
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

class LineReader {
  public:
    struct Line {
        // The line's bytes without its end: all of them, or for a cut line
        // its first `keepAtMost` bytes.
        std::string_view text;
        // The line was longer than `keepAtMost` bytes.
        bool cut = false;
        // 1 for the stream's first line.
        std::uint64_t number = 0;
    };

    // Keeps at most `keepAtMost` bytes of any one line. With
    // `leaveOutByteOrderMark`, a UTF-8 byte order mark at the very start of
    // the stream is no part of the first line (a text file's lines, as the
    // window reads them).
    explicit LineReader(std::size_t keepAtMost, bool leaveOutByteOrderMark = false);

    // Takes the next block of the stream. The block must stay alive and
    // unchanged until next() answers false.
    void feed(std::string_view block);

    // Marks the end of the stream: next() then also hands out a last line
    // that has no line end.
    void finish();

    // The next complete line, or false when the block is used up (or the
    // stream finished). The line's text stays valid until the next call.
    bool next(Line& line);

    // The stream's last line end was a lone LF (the window's list files add
    // one more, empty entry after it).
    bool endsInLoneLineFeed() const { return lastEndLoneLineFeed_; }

  private:
    // Where the next CR or LF of the block is at or after `pos_`, or npos.
    std::size_t nextLineEnd();
    void keep(std::string_view part);
    // The stream's start is decided: bytes of a mark that did not come
    // whole begin the first line.
    void passStart();

    std::size_t keepAtMost_;
    std::string_view block_;
    std::size_t pos_ = 0;
    std::size_t nextCr_ = 0, nextLf_ = 0;
    // The start of a line that began in an earlier block.
    std::string carry_;
    std::uint64_t carriedLength_ = 0;
    bool carrying_ = false;
    bool clearCarry_ = false;
    // The previous block ended in CR: an LF at the start of this one
    // belongs to that line end.
    bool skipLineFeed_ = false;
    bool finished_ = false;
    bool lastEndLoneLineFeed_ = false;
    std::uint64_t lines_ = 0;
    bool atStart_; // still looking for a byte order mark
    std::size_t markBytesSeen_ = 0;
};

} // namespace radixmill
