// SPDX-License-Identifier: MIT
#include "input/line_reader.h"

#include <algorithm>
#include <cstring>

namespace radixmill {

namespace {
constexpr std::size_t None = std::string_view::npos;

// Searches from `from` onward; a `from` at or past the end answers None without a search.
std::size_t find(std::string_view block, std::size_t from, char c) {
    if (from >= block.size())
        return None;
    const void* at = std::memchr(block.data() + from, c, block.size() - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - block.data()) : None;
}
} // namespace

LineReader::LineReader(std::size_t keepAtMost, bool leaveOutUtf8ByteOrderMark)
    : keepAtMost_(keepAtMost), atStart_(leaveOutUtf8ByteOrderMark) {}

void LineReader::feed(std::string_view block) {
    // Bytes matching the mark are dropped and counted; with EF BB then 41, two bytes count and
    // passStart() keeps them for the first line.
    if (atStart_) {
        // A mark may come a byte at a time, from a pipe.
        while (markBytesSeen_ < Utf8ByteOrderMark.size() && !block.empty() &&
               block.front() == Utf8ByteOrderMark[markBytesSeen_]) {
            block.remove_prefix(1);
            ++markBytesSeen_;
        }
        if (markBytesSeen_ == Utf8ByteOrderMark.size() || !block.empty())
            passStart();
    }
    block_ = block;
    pos_ = 0;
    // An LF opening this block ends the CR that closed the previous one, so it is skipped, not
    // read as an empty line.
    if (skipLineFeed_ && !block.empty()) {
        skipLineFeed_ = false;
        if (block.front() == '\n')
            pos_ = 1;
    }
    nextCr_ = find(block_, pos_, '\r');
    nextLf_ = find(block_, pos_, '\n');
}

void LineReader::passStart() {
    atStart_ = false;
    if (markBytesSeen_ > 0 && markBytesSeen_ < Utf8ByteOrderMark.size()) {
        keep(Utf8ByteOrderMark.substr(0, markBytesSeen_));
        carrying_ = true;
    }
}

void LineReader::finish() {
    // A stream ending inside a partial mark still hands its bytes out as a line.
    if (atStart_)
        passStart();
    finished_ = true;
    skipLineFeed_ = false;
}

std::size_t LineReader::nextLineEnd() {
    // Each search looks ahead once and is reused until passed, so a block
    // holding only one kind of line end is still read in one sweep.
    if (nextCr_ != None && nextCr_ < pos_)
        nextCr_ = find(block_, pos_, '\r');
    if (nextLf_ != None && nextLf_ < pos_)
        nextLf_ = find(block_, pos_, '\n');
    return std::min(nextCr_, nextLf_);
}

void LineReader::keep(std::string_view part) {
    // The length counts every byte while carry_ stops at keepAtMost_: a 10-byte line with
    // keepAtMost 4 keeps 4 bytes and reads as cut.
    carriedLength_ += part.size();
    if (carry_.size() < keepAtMost_)
        carry_.append(part.substr(0, keepAtMost_ - carry_.size()));
}

bool LineReader::next(Line& line) {
    // The last carried line is freed only now, as its text pointed into carry_ until this call.
    if (clearCarry_) {
        carry_.clear();
        carriedLength_ = 0;
        carrying_ = clearCarry_ = false;
    }
    if (pos_ < block_.size()) {
        const std::size_t end = nextLineEnd();
        // No line end left: the rest starts a line that goes on in the next block.
        if (end == None) {
            keep(block_.substr(pos_));
            carrying_ = true;
            pos_ = block_.size();
        } else {
            std::string_view text = block_.substr(pos_, end - pos_);
            std::uint64_t length = text.size();
            // A line begun earlier: its tail joins carry_, which supplies the text and full
            // length.
            if (carrying_) {
                keep(text);
                text = carry_;
                length = carriedLength_;
                clearCarry_ = true;
            }
            lastEndLoneLineFeed_ = block_[end] == '\n';
            pos_ = end + 1;
            // CR LF is one end; a CR closing the block leaves its LF to the next feed().
            if (block_[end] == '\r') {
                if (pos_ < block_.size()) {
                    if (block_[pos_] == '\n')
                        ++pos_;
                } else {
                    skipLineFeed_ = true;
                }
            }
            line.text = text.substr(0, keepAtMost_);
            line.cut = length > keepAtMost_;
            line.number = ++lines_;
            return true;
        }
    }
    // Once finished, text after the last line end is one more line.
    if (finished_ && carrying_) {
        line.text = std::string_view(carry_).substr(0, keepAtMost_);
        line.cut = carriedLength_ > keepAtMost_;
        line.number = ++lines_;
        lastEndLoneLineFeed_ = false;
        clearCarry_ = true;
        return true;
    }
    return false;
}

} // namespace radixmill
