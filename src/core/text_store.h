// SPDX-License-Identifier: MIT
// The texts of one list, packed one after another into large chunks of
// bytes: one byte a character where every character of the text is Latin-1
// (numbers always are), two (UTF-16, exactly as received, lone surrogates
// too) for a text that needs them. A row refers to its text by a 32-bit
// reference, so a list of ten million numbers costs little more than their
// digits. Chunks are shared: a text of another store (the number a result
// row repeats) is taken by reference, and its chunk lives as long as either
// store needs it.
#pragma once

#include "core/fresh_chunks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace radixmill {

// A stored text in place: Latin-1 bytes or UTF-16 units. Valid while the
// store that handed it out keeps its chunks (until it is cleared).
class ListText {
  public:
    constexpr ListText() = default;
    constexpr ListText(QLatin1StringView text) : data_(text.data()), size_(text.size()) {}
    constexpr ListText(QStringView text) : data_(text.utf16()), size_(text.size()), wide_(true) {}

    // In characters (UTF-16 units).
    constexpr qsizetype size() const { return size_; }
    constexpr bool isEmpty() const { return size_ == 0; }
    // Whether the text is held as UTF-16 rather than as Latin-1 bytes.
    constexpr bool isWide() const { return wide_; }
    QLatin1StringView latin1() const { return {static_cast<const char*>(data_), size_}; }
    QStringView utf16() const { return {static_cast<const char16_t*>(data_), size_}; }
    // Calls `use` with the text as QLatin1StringView or QStringView.
    template <class Use> decltype(auto) visit(Use&& use) const {
        return wide_ ? use(utf16()) : use(latin1());
    }
    ListText sliced(qsizetype from, qsizetype count) const {
        return wide_ ? ListText(utf16().sliced(from, count))
                     : ListText(latin1().sliced(from, count));
    }
    QString toString() const { return wide_ ? utf16().toString() : QString(latin1()); }
    // The character at `i` (0-based).
    char16_t at(qsizetype i) const {
        return wide_ ? static_cast<const char16_t*>(data_)[i]
                     : static_cast<unsigned char>(static_cast<const char*>(data_)[i]);
    }

    friend bool operator==(ListText a, QStringView b) {
        return a.visit([b](auto text) { return QStringView(b) == text; });
    }
    friend bool operator==(ListText a, ListText b) {
        return b.visit(
            [a](auto text) { return a.visit([text](auto own) { return own == text; }); });
    }

  private:
    const void* data_ = nullptr;
    qsizetype size_ = 0;
    bool wide_ = false;
};

// Whether a stored text is `text`, character for character. Inline and
// without an early exit, so that the compiler compares many characters at a
// time: a run asks this of short numbers ten million times.
inline bool SameText(ListText stored, QStringView text) {
    const qsizetype size = text.size();
    if (stored.size() != size)
        return false;
    const char16_t* const units = text.utf16();
    char16_t differs = 0;
    if (stored.isWide()) {
        const char16_t* const own = stored.utf16().utf16();
        for (qsizetype i = 0; i < size; ++i)
            differs |= char16_t(own[i] ^ units[i]);
    } else {
        const char* const own = stored.latin1().data();
        for (qsizetype i = 0; i < size; ++i)
            differs |= char16_t(static_cast<unsigned char>(own[i]) ^ units[i]);
    }
    return differs == 0;
}

// Where a text sits in its store.
using TextRef = std::uint32_t;
// The empty text, which takes no room.
inline constexpr TextRef NoText = 0xFFFFFFFFu;

class TextStore {
  public:
    TextStore();
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    // Stores a copy of the text. Throws TextStoreFull when the store cannot
    // address another chunk.
    TextRef put(QStringView text);
    // The same, and the stored text in place (saves reading it back).
    TextRef put(QStringView text, ListText& stored);
    TextRef put(QLatin1StringView text);
    TextRef put(ListText text) { return text.isWide() ? put(text.utf16()) : put(text.latin1()); }
    ListText view(TextRef ref) const;
    // Stores `text`: takes the text `ref` of `other` without a copy when it
    // is the same text (its chunk then lives as long as either store needs
    // it), else a copy of its own.
    TextRef shareOrPut(const TextStore& other, TextRef ref, QStringView text);
    // Lets go of every text; references handed out before are invalid.
    void clear();

  private:
    using Chunk = std::shared_ptr<unsigned char[]>;
    struct Record; // a text's header, decoded

    // A new record's reference and where its text goes.
    struct Placed {
        TextRef ref;
        unsigned char* data;
    };

    // Room for `bytes` more in the chunk being filled; its address.
    unsigned char* reserve(std::size_t bytes);
    Placed place(std::size_t length, bool wide);
    Record read(TextRef ref) const;
    // The text `ref` of `other`, already read, taken without a copy.
    TextRef shareRecord(const TextStore& other, TextRef ref, const Record& record);
    std::uint32_t addChunk(Chunk chunk);

    // Full-sized chunks come ready to be written.
    FreshChunks fullChunks_;
    std::vector<Chunk> chunks_;
    // Texts too large to share a chunk with others, each in its own.
    std::vector<Chunk> bigTexts_;
    // Chunks and big texts taken from other stores: where each went.
    std::unordered_map<const unsigned char*, std::uint32_t> sharedChunks_, sharedBigTexts_;
    const unsigned char* lastShared_ = nullptr;
    std::uint32_t lastSharedIndex_ = 0;
    std::uint32_t filling_ = 0; // the chunk appended to
    std::size_t used_ = 0, capacity_ = 0;
};

// A list holds at most 4 GiB of short texts (2,047 chunks of 2 MiB).
class TextStoreFull : public std::runtime_error {
  public:
    TextStoreFull() : std::runtime_error("The list cannot hold any more text") {}
};

} // namespace radixmill
