// SPDX-License-Identifier: MIT
#include "cli/row_spool.h"

#include <cstring>

namespace radixmill {

namespace {

constexpr std::size_t SpoolBlockSize = 1 << 20;

// Lengths go seven bits to a byte, low first, the top bit saying more
// follow: a row of short texts spends a byte on each.
void putLength(std::string& out, std::size_t length) {
    while (length >= 0x80) {
        out += static_cast<char>(length | 0x80);
        length >>= 7;
    }
    out += static_cast<char>(length);
}

// Reads a length at `at`, moving past it; false when the bytes end first.
bool takeLength(const char*& at, const char* end, std::size_t& length) {
    length = 0;
    for (unsigned shift = 0; at < end; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        if (shift > 35)
            throw SpoolError("the rows of the first pass came back damaged");
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return true;
    }
    return false;
}

} // namespace

RowSpool::RowSpool() : spool_("the rows of the first pass") {
    buffer_.reserve(SpoolBlockSize + (SpoolBlockSize >> 2));
}

void SpoolRowWriter::append(std::string& out, std::u16string_view number,
                            std::u16string_view result) {
    // Numbers and results are short and ASCII: each length is one byte, the
    // number's characters are as many as its bytes, and the row is written
    // in one go, the same bytes as below.
    const std::size_t at = out.size();
    if (number.size() < 0x80 && result.size() < 0x80) {
        out.resize(at + 3 + number.size() + result.size());
        char* const into = out.data() + at;
        into[0] = static_cast<char>(number.size());
        into[1] = 0;
        into[2] = static_cast<char>(result.size());
        const char16_t any = NarrowAscii(into + 3, number.data(), number.size()) |
                             NarrowAscii(into + 3 + number.size(), result.data(), result.size());
        if (any < 0x80)
            return;
        out.resize(at); // not ASCII after all
    }
    // The lengths are the number's bytes and how many fewer characters they
    // hold, and the result's bytes, which are one a character. Read back, a
    // row is found without a search.
    encoded_.clear();
    encoding_.append(encoded_, number);
    const std::size_t numberBytes = encoded_.size();
    encoding_.append(encoded_, result);
    putLength(out, numberBytes);
    putLength(out, numberBytes - number.size());
    putLength(out, encoded_.size() - numberBytes);
    out += encoded_;
}

void RowSpool::append(std::u16string_view number, std::u16string_view result) {
    rows_.append(buffer_, number, result);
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
        const char* at = buffer_.data() + begin_;
        const char* const end = buffer_.data() + end_;
        std::size_t numberBytes = 0, fewerCharacters = 0, resultBytes = 0;
        if (!takeLength(at, end, numberBytes) || !takeLength(at, end, fewerCharacters) ||
            !takeLength(at, end, resultBytes) ||
            static_cast<std::size_t>(end - at) < numberBytes + resultBytes) {
            readMore();
            continue;
        }
        if (fewerCharacters > numberBytes)
            throw SpoolError("the rows of the first pass came back damaged");
        row.number = std::string_view(at, numberBytes);
        row.numberLength = numberBytes - fewerCharacters;
        row.result = std::string_view(at + numberBytes, resultBytes);
        begin_ = static_cast<std::size_t>(row.result.end() - buffer_.data());
        return true;
    }
}

} // namespace radixmill
