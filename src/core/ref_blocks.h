// SPDX-License-Identifier: MIT
// Where a long column keeps its row references. A column of ten million
// rows takes 40 MB of them, and the kernel clears every fresh page on its
// first touch, on the window's thread, in the middle of a run. Here the
// column's deque takes its blocks from slabs that FreshChunks makes ready on
// another thread, as a text store takes its chunks. A short column keeps
// its blocks on the heap: it never holds a slab it would not fill.
#pragma once

#include "core/fresh_chunks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace radixmill {

class RefBlocks {
  public:
    // The deque's blocks of references (libstdc++ makes them 512 bytes); a
    // block of any other size comes from the heap.
    static constexpr std::size_t BlockBytes = 512;

    RefBlocks();
    RefBlocks(const RefBlocks&) = delete;
    RefBlocks& operator=(const RefBlocks&) = delete;
    ~RefBlocks();

    // A block; throws std::bad_alloc when there is no memory for a slab.
    void* allocate();
    // Takes a block back. Once none is out, the slabs are let go.
    void deallocate(void* block) noexcept;

  private:
    struct FreeBlock {
        FreeBlock* next;
    };

    FreshChunks slabs_;
    std::vector<FreshChunks::Chunk> held_;
    FreeBlock* free_ = nullptr;
    unsigned char* next_ = nullptr; // the rest of the newest slab
    unsigned char* end_ = nullptr;
    std::size_t out_ = 0;
};

// A deque's allocator: its blocks of references from `blocks` when given,
// everything else (its map) from the heap.
template <class T> class RefAllocator {
  public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    RefAllocator() noexcept = default;
    explicit RefAllocator(RefBlocks* blocks) noexcept : blocks_(blocks) {}
    // Implicit, as the deque rebinds its allocator for its map.
    template <class U>
    RefAllocator(const RefAllocator<U>& other) noexcept : blocks_(other.blocks()) {}

    T* allocate(std::size_t n) {
        if (fromBlocks(n))
            return static_cast<T*>(blocks_->allocate());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* at, std::size_t n) noexcept {
        if (fromBlocks(n))
            blocks_->deallocate(at);
        else
            std::allocator<T>().deallocate(at, n);
    }
    RefBlocks* blocks() const noexcept { return blocks_; }

    friend bool operator==(const RefAllocator& a, const RefAllocator& b) noexcept {
        return a.blocks_ == b.blocks_;
    }

  private:
    bool fromBlocks(std::size_t n) const noexcept {
        return blocks_ && std::is_same_v<T, std::uint32_t> &&
               n * sizeof(T) == RefBlocks::BlockBytes;
    }

    RefBlocks* blocks_ = nullptr;
};

} // namespace radixmill
