// SPDX-License-Identifier: MIT
#include "cli/row_spool.h"

namespace radixmill {

namespace {

constexpr std::size_t BlockSize = 1 << 20;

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

bool isAscii(std::string_view bytes) {
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

} // namespace

RowSpool::RowSpool() : spool_("the rows of the first pass") {
    buffer_.reserve(BlockSize + (BlockSize >> 2));
}

void RowSpool::append(std::u16string_view number, std::u16string_view result) {
    // Neither text holds a line end: a number is one line of its input.
    encoding_.append(buffer_, number);
    buffer_ += '\n';
    encoding_.append(buffer_, result);
    buffer_ += '\n';
    if (buffer_.size() >= BlockSize) {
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
    : in_(std::move(in)), block_(BlockSize), reader_(MaxNumberBytes) {}

bool RowSpool::Reader::nextLine(LineReader::Line& line) {
    while (!reader_.next(line)) {
        if (ended_)
            return false;
        std::size_t got = 0;
        try {
            got = in_->read(block_.data(), block_.size());
        } catch (const std::exception& error) {
            throw SpoolError(std::string("cannot read back the rows of the first pass: ") +
                             error.what());
        }
        ended_ = got == 0;
        if (ended_)
            reader_.finish();
        else
            reader_.feed(std::string_view(block_.data(), got));
    }
    return true;
}

bool RowSpool::Reader::next(Row& row) {
    if (!nextLine(number_))
        return false;
    // The number's line stays valid only until the next line is read.
    numberText_.assign(number_.text);
    if (!nextLine(result_))
        throw SpoolError("the rows of the first pass came back incomplete");
    row.number = numberText_;
    row.numberLength = isAscii(numberText_) ? numberText_.size() : charactersOf(numberText_);
    row.result = result_.text;
    return true;
}

} // namespace radixmill
