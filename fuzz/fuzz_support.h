// SPDX-License-Identifier: MIT
// What every fuzz target shares: reading fields out of the fuzzer's bytes,
// and reporting a wrong answer so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace radixmill::fuzz {

// The fuzzer's bytes as a sequence of fields separated by `separator`.
// Bytes stand for the characters U+0000 to U+00FF; the escape byte 0xFE takes
// the next two bytes as one UTF-16 unit (any unit, surrogates included).
class Fields {
  public:
    Fields(const std::uint8_t* data, std::size_t size, char separator)
        : data_(data), size_(size), separator_(static_cast<std::uint8_t>(separator)) {}

    bool atEnd() const { return at_ >= size_; }

    std::u16string next() {
        std::u16string out;
        while (at_ < size_ && data_[at_] != separator_) {
            const std::uint8_t b = data_[at_++];
            if (b == 0xFE && at_ + 2 <= size_) {
                out += static_cast<char16_t>(data_[at_] | (data_[at_ + 1] << 8));
                at_ += 2;
            } else {
                out += static_cast<char16_t>(b);
            }
        }
        ++at_; // the separator
        return out;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::uint8_t separator_;
    std::size_t at_ = 0;
};

// A readable form of a text for a failure report.
inline std::string shown(std::u16string_view text) {
    std::string out = "\"";
    const std::size_t shownLength = text.size() > 200 ? 200 : text.size();
    for (std::size_t i = 0; i < shownLength; ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            out += static_cast<char>(c);
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    out += "\"";
    if (text.size() > shownLength)
        out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

// A wrong answer: says what differs and aborts, which libFuzzer reports as a
// crash and saves the input that caused it.
[[noreturn]] inline void mismatch(const std::string& what) {
    std::fprintf(stderr, "MISMATCH: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace radixmill::fuzz
