// SPDX-License-Identifier: MIT
#include "cli/row_spool.h"

#include <cstring>

namespace radixmill {

namespace {

constexpr std::size_t SpoolBlockSize = 1 << 20;

// Characters (16-bit units) of text that TextEncoding wrote: the system's
// encoding, which is UTF-8 wherever the toolkit runs on Unix. Every byte
// but a continuation byte starts a character; one of four bytes is a pair.
std::size_t charactersOf(std::string_view encoded) {
    std::size_t count = 0;
    for (const char c : encoded) {
        const auto byte = static_cast<unsigned char>(c);
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
        count += byte >= 0xF0 ? 1 : 0;
    }
    return count;
}

} // namespace

RowSpool::RowSpool() : spool_("the rows of the first pass") {
    buffer_.reserve(SpoolBlockSize + (SpoolBlockSize >> 2));
}

void RowSpool::append(std::u16string_view number, std::u16string_view result) {
    // Neither text holds a line end: a number is one line of its input.
    encoding_.append(buffer_, number);
    buffer_ += '\n';
    encoding_.append(buffer_, result);
    buffer_ += '\n';
    if (buffer_.size() >= SpoolBlockSize) {
        spool_.append(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
}

std::unique_ptr<RowSpool::Reader> RowSpool::replay() {
    spool_.append(buffer_.data(), buffer_.size());
    buffer_ = std::string();
    return std::make_unique<Reader>(spool_.replay());
}

RowSpool::Reader::Reader(std::unique_ptr<BlockSource> in)
    : in_(std::move(in)), buffer_(2 * SpoolBlockSize) {}

void RowSpool::Reader::readMore() {
    if (ended_)
        throw SpoolError("the rows of the first pass came back incomplete");
    // The row begun stays whole: moved to the front, with room for a block.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    if (buffer_.size() - end_ < SpoolBlockSize)
        buffer_.resize(end_ + SpoolBlockSize);
    std::size_t got = 0;
    try {
        got = in_->read(buffer_.data() + end_, buffer_.size() - end_);
    } catch (const std::exception& error) {
        throw SpoolError(std::string("cannot read back the rows of the first pass: ") +
                         error.what());
    }
    ended_ = got == 0;
    end_ += got;
}

bool RowSpool::Reader::next(Row& row) {
    for (;;) {
        if (ended_ && begin_ == end_)
            return false;
        char* const start = buffer_.data() + begin_;
        char* const end = buffer_.data() + end_;
        auto* numberEnd = static_cast<char*>(std::memchr(start, '\n', end - start));
        auto* resultEnd =
            numberEnd ? static_cast<char*>(std::memchr(numberEnd + 1, '\n', end - numberEnd - 1))
                      : nullptr;
        if (!resultEnd) {
            readMore();
            continue;
        }
        row.number = std::string_view(start, numberEnd - start);
        row.numberLength = charactersOf(row.number);
        row.result = std::string_view(numberEnd + 1, resultEnd - numberEnd - 1);
        begin_ = static_cast<std::size_t>(resultEnd + 1 - buffer_.data());
        return true;
    }
}

} // namespace radixmill
