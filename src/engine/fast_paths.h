// SPDX-License-Identifier: MIT
// Which machine-specific roads the engine takes. Two kinds exist: SSE2 steps
// that handle eight or sixteen characters at once, and word tricks that treat
// four 16-bit characters as the lanes of one 64-bit word, which holds only
// where the first character lands in the lowest lane (little-endian words).
// The portable build (CMake option RADIXMILL_PORTABLE_ENGINE) takes neither,
// so the plain loops that other machines run are compiled and tested here too.
#pragma once

#include <bit>

#if defined(__SSE2__) && !defined(RADIXMILL_PORTABLE_ENGINE)
#define RADIXMILL_ENGINE_SSE2 1
#include <emmintrin.h>
#else
#define RADIXMILL_ENGINE_SSE2 0
#endif

namespace radixmill::engine::detail {

// Whether four characters copied into a 64-bit word sit in its lanes first
// to last, lowest first: the one question of byte order the engine asks.
constexpr bool charactersFillWordLanesInOrder() {
#if defined(RADIXMILL_PORTABLE_ENGINE)
    return false;
#else
    return std::endian::native == std::endian::little;
#endif
}

} // namespace radixmill::engine::detail
