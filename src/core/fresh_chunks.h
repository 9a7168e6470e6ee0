// SPDX-License-Identifier: MIT
// The large chunks a text store fills, each one made ready on a thread of
// its own while the store fills the one before. The kernel clears a page of
// fresh memory on its first touch; for a list of millions of numbers that
// clearing costs about as much as the conversions, and on some machines
// several times more. Done ahead, on the other core, it overlaps the list's
// own work instead of adding to it. The chunks hold nothing but zeros when
// handed out; which thread cleared them changes nothing else.
#pragma once

#include <cstddef>
#include <future>
#include <memory>

namespace radixmill {

class FreshChunks {
  public:
    using Chunk = std::shared_ptr<unsigned char[]>;

    // Chunks of `bytes` each, aligned to their size, so that a chunk of
    // 2 MiB is one huge page where the system has them. (Should the address
    // space have no room for an aligned map, a chunk of zeros comes from the
    // heap instead.)
    explicit FreshChunks(std::size_t bytes) : bytes_(bytes) {}
    FreshChunks(const FreshChunks&) = delete;
    FreshChunks& operator=(const FreshChunks&) = delete;
    // Waits for a chunk still being made.
    ~FreshChunks();

    // A chunk, already in memory; the next one is begun. Throws
    // std::bad_alloc when there is no memory for it.
    Chunk take();

  private:
    std::size_t bytes_;
    std::future<Chunk> next_;
};

} // namespace radixmill
