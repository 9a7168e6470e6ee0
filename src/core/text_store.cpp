// SPDX-License-Identifier: MIT
#include "core/text_store.h"

#include <algorithm>
#include <cstring>

namespace radixmill {

namespace {

// A reference is a chunk's index (11 bits) and a byte offset in it (21).
constexpr unsigned OffsetBits = 21;
constexpr std::uint32_t OffsetMask = (1u << OffsetBits) - 1;
constexpr std::size_t ChunkBytes = std::size_t{1} << OffsetBits;
// The last index is left out, so that no text is ever at NoText.
constexpr std::uint32_t MaxChunks = (1u << (32 - OffsetBits)) - 1;
// Chunks start small and double up to ChunkBytes: a short list takes little
// room, a long one few allocations.
constexpr std::size_t FirstChunkBytes = 1024;
// A record larger than this gets its own allocation, so a chunk never
// wastes more than this at its end.
constexpr std::size_t BigRecordBytes = 4096;
// The longest header: a 64-bit number, seven bits a byte.
constexpr std::size_t MaxHeaderBytes = 10;

// A record starts with its header, a number written seven bits a byte,
// lowest first: the text's length times four, plus two for UTF-16, plus
// one for a text kept in an allocation of its own (whose index follows).
std::size_t putNumber(unsigned char* at, std::uint64_t value) {
    std::size_t n = 0;
    while (value >= 0x80) {
        at[n++] = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    at[n++] = static_cast<unsigned char>(value);
    return n;
}

std::uint64_t takeNumber(const unsigned char*& at) {
    std::uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        const unsigned char byte = *at++;
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if (byte < 0x80)
            return value;
    }
}

// UTF-16 units start at an even address.
unsigned char* aligned(unsigned char* at) {
    return at + (reinterpret_cast<std::uintptr_t>(at) & 1);
}
const unsigned char* aligned(const unsigned char* at) {
    return at + (reinterpret_cast<std::uintptr_t>(at) & 1);
}

bool fitsLatin1(QStringView text) {
    char16_t any = 0;
    const char16_t* units = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        any |= units[i];
    return any < 0x100;
}

} // namespace

TextStore::TextStore() : fullChunks_(ChunkBytes) {}

struct TextStore::Record {
    const unsigned char* data;
    std::size_t length;
    bool wide;
    bool big;
    std::uint32_t bigIndex;

    ListText text() const {
        const auto size = static_cast<qsizetype>(length);
        if (wide)
            return QStringView(reinterpret_cast<const char16_t*>(data), size);
        return QLatin1StringView(reinterpret_cast<const char*>(data), size);
    }
};

std::uint32_t TextStore::addChunk(Chunk chunk) {
    if (chunks_.size() >= MaxChunks)
        throw TextStoreFull();
    chunks_.push_back(std::move(chunk));
    return static_cast<std::uint32_t>(chunks_.size() - 1);
}

unsigned char* TextStore::reserve(std::size_t bytes) {
    if (chunks_.empty() || used_ + bytes > capacity_) {
        const std::size_t grown =
            capacity_ == 0 ? FirstChunkBytes : std::min(ChunkBytes, capacity_ * 2);
        const std::size_t capacity = std::max(grown, bytes);
        filling_ = addChunk(capacity == ChunkBytes
                                ? fullChunks_.take()
                                : std::make_shared_for_overwrite<unsigned char[]>(capacity));
        capacity_ = capacity;
        used_ = 0;
    }
    return chunks_[filling_].get() + used_;
}

TextStore::Placed TextStore::place(std::size_t length, bool wide) {
    const std::size_t bytes = wide ? 2 * length : length;
    const std::uint64_t header = (std::uint64_t{length} << 2) | (wide ? 2u : 0u);
    if (bytes + MaxHeaderBytes + 1 > BigRecordBytes) {
        // The chunk holds a stub: the header and the own allocation's index.
        unsigned char* const at = reserve(2 * MaxHeaderBytes);
        const TextRef ref = (filling_ << OffsetBits) | static_cast<std::uint32_t>(used_);
        std::size_t n = putNumber(at, header | 1u);
        n += putNumber(at + n, bigTexts_.size());
        bigTexts_.push_back(std::make_shared_for_overwrite<unsigned char[]>(bytes));
        used_ += n;
        return {ref, bigTexts_.back().get()};
    }
    unsigned char* const at = reserve(MaxHeaderBytes + 1 + bytes);
    const TextRef ref = (filling_ << OffsetBits) | static_cast<std::uint32_t>(used_);
    unsigned char* data = at + putNumber(at, header);
    if (wide)
        data = aligned(data);
    used_ += static_cast<std::size_t>(data - at) + bytes;
    return {ref, data};
}

TextRef TextStore::put(QLatin1StringView text) {
    if (text.isEmpty())
        return NoText;
    const auto length = static_cast<std::size_t>(text.size());
    const Placed placed = place(length, false);
    std::memcpy(placed.data, text.data(), length);
    return placed.ref;
}

TextRef TextStore::put(QStringView text) {
    ListText stored;
    return put(text, stored);
}

TextRef TextStore::put(QStringView text, ListText& stored) {
    if (text.isEmpty()) {
        stored = {};
        return NoText;
    }
    const auto length = static_cast<std::size_t>(text.size());
    if (!fitsLatin1(text)) {
        const Placed placed = place(length, true);
        std::memcpy(placed.data, text.utf16(), 2 * length);
        stored = QStringView(reinterpret_cast<const char16_t*>(placed.data), text.size());
        return placed.ref;
    }
    const Placed placed = place(length, false);
    const char16_t* units = text.utf16();
    for (std::size_t i = 0; i < length; ++i)
        placed.data[i] = static_cast<unsigned char>(units[i]);
    stored = QLatin1StringView(reinterpret_cast<const char*>(placed.data), text.size());
    return placed.ref;
}

TextStore::Record TextStore::read(TextRef ref) const {
    const unsigned char* at = chunks_[ref >> OffsetBits].get() + (ref & OffsetMask);
    const std::uint64_t header = takeNumber(at);
    Record record{at, static_cast<std::size_t>(header >> 2), (header & 2) != 0, (header & 1) != 0,
                  0};
    if (record.big) {
        record.bigIndex = static_cast<std::uint32_t>(takeNumber(at));
        record.data = bigTexts_[record.bigIndex].get();
    } else if (record.wide) {
        record.data = aligned(at);
    }
    return record;
}

ListText TextStore::view(TextRef ref) const {
    if (ref == NoText)
        return {};
    return read(ref).text();
}

TextRef TextStore::shareOrPut(const TextStore& other, TextRef ref, QStringView text) {
    if (ref != NoText) {
        // The record is read once, for the comparison and for sharing.
        const Record record = other.read(ref);
        if (SameText(record.text(), text))
            return shareRecord(other, ref, record);
    }
    return put(text);
}

TextRef TextStore::shareRecord(const TextStore& other, TextRef ref, const Record& record) {
    if (!record.big) {
        const Chunk& chunk = other.chunks_[ref >> OffsetBits];
        // A run shares texts of one chunk after another: the last one first.
        if (chunk.get() == lastShared_)
            return (lastSharedIndex_ << OffsetBits) | (ref & OffsetMask);
        auto [at, added] = sharedChunks_.try_emplace(chunk.get(), 0);
        if (added) {
            try {
                at->second = addChunk(chunk);
            } catch (...) {
                sharedChunks_.erase(at);
                throw;
            }
        }
        lastShared_ = chunk.get();
        lastSharedIndex_ = at->second;
        return (at->second << OffsetBits) | (ref & OffsetMask);
    }
    const Chunk& text = other.bigTexts_[record.bigIndex];
    auto [at, added] =
        sharedBigTexts_.try_emplace(text.get(), static_cast<std::uint32_t>(bigTexts_.size()));
    if (added)
        bigTexts_.push_back(text);
    unsigned char* const stub = reserve(2 * MaxHeaderBytes);
    const TextRef own = (filling_ << OffsetBits) | static_cast<std::uint32_t>(used_);
    std::size_t n =
        putNumber(stub, (std::uint64_t{record.length} << 2) | (record.wide ? 2u : 0u) | 1u);
    n += putNumber(stub + n, at->second);
    used_ += n;
    return own;
}

void TextStore::clear() {
    chunks_.clear();
    bigTexts_.clear();
    sharedChunks_.clear();
    lastShared_ = nullptr;
    sharedBigTexts_.clear();
    filling_ = 0;
    used_ = capacity_ = 0;
}

} // namespace radixmill
