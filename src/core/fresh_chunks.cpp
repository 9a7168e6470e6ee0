// SPDX-License-Identifier: MIT
#include "core/fresh_chunks.h"

#include <cstdint>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

namespace radixmill {

namespace {

// A chunk aligned to its own size, on huge pages where the system has them:
// a list of ten million numbers fills a few hundred pages, not a hundred
// thousand, and each page fault costs. Every page is touched before the
// chunk is handed out.
FreshChunks::Chunk newChunk(std::size_t bytes) {
    void* const mapped =
        ::mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) // no room for the aligned map: zeros from the heap
        return std::make_shared<unsigned char[]>(bytes);
    // Only the aligned part in the middle is kept.
    auto* const start = static_cast<unsigned char*>(mapped);
    const std::size_t skip = (bytes - reinterpret_cast<std::uintptr_t>(start) % bytes) % bytes;
    if (skip > 0)
        ::munmap(start, skip);
    ::munmap(start + skip + bytes, bytes - skip);
    unsigned char* const chunk = start + skip;
    FreshChunks::Chunk owned(chunk, [bytes](unsigned char* at) { ::munmap(at, bytes); });
#ifdef MADV_HUGEPAGE
    ::madvise(chunk, bytes, MADV_HUGEPAGE);
#endif
    // The kernel populates the whole range at once where it can (Linux 5.14
    // on); else a write to every page does.
#ifdef MADV_POPULATE_WRITE
    if (::madvise(chunk, bytes, MADV_POPULATE_WRITE) == 0)
        return owned;
#endif
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < bytes; at += page)
        static_cast<volatile unsigned char*>(chunk)[at] = 0;
    return owned;
}

} // namespace

FreshChunks::~FreshChunks() {
    if (next_.valid())
        next_.wait();
}

FreshChunks::Chunk FreshChunks::take() {
    Chunk chunk = next_.valid() ? next_.get() : newChunk(bytes_);
    try {
        next_ = std::async(std::launch::async, newChunk, bytes_);
    } catch (const std::system_error&) {
        // No thread to spare: the next chunk is made when it is needed.
    }
    return chunk;
}

} // namespace radixmill
