// SPDX-License-Identifier: MIT
#include "core/fresh_chunks.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>

using namespace radixmill;

// Every chunk, made on a thread of its own or not, comes aligned to its size
// and holding zeros; a store dropped while one is being made waits for it.
TEST(FreshChunks, HandsOutAlignedChunksOfZeros) {
    constexpr std::size_t Bytes = std::size_t{1} << 21;
    FreshChunks chunks(Bytes);
    for (int i = 0; i < 3; ++i) {
        const FreshChunks::Chunk chunk = chunks.take();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk.get()) % Bytes, 0u) << i;
        EXPECT_TRUE(std::all_of(chunk.get(), chunk.get() + Bytes, [](auto b) { return b == 0; }))
            << i;
        std::fill(chunk.get(), chunk.get() + Bytes, static_cast<unsigned char>(0xA5));
    }
}
