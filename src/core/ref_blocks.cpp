// SPDX-License-Identifier: MIT
#include "core/ref_blocks.h"

#include <new>

namespace radixmill {

namespace {

constexpr std::size_t SlabBytes = std::size_t{1} << 21;

} // namespace

RefBlocks::RefBlocks() : slabs_(SlabBytes) {}

RefBlocks::~RefBlocks() = default;

// Freed blocks are reused first, the most recently freed first. Otherwise the next BlockBytes of
// the newest slab are handed out, with a new SlabBytes slab taken once next_ reaches end_.
void* RefBlocks::allocate() {
    if (free_) {
        FreeBlock* const block = free_;
        free_ = block->next;
        ++out_;
        return block;
    }
    if (next_ == end_) {
        held_.push_back(slabs_.take());
        next_ = held_.back().get();
        end_ = next_ + SlabBytes;
    }
    void* const block = next_;
    next_ += BlockBytes;
    ++out_;
    return block;
}

// When the last outstanding block returns, every slab is released and the free list dropped.
// Otherwise the freed block itself holds the link to the old list head.
void RefBlocks::deallocate(void* block) noexcept {
    if (--out_ == 0) {
        free_ = nullptr;
        next_ = end_ = nullptr;
        held_.clear();
        return;
    }
    free_ = new (block) FreeBlock{free_};
}

} // namespace radixmill
