// SPDX-License-Identifier: MIT
// Division of a whole number held in limbs by one limb-sized divisor: the
// kernel of writing digits in a base that is not a power of two.
#pragma once

#include "engine/magnitude.h"

#include <cstddef>

namespace radixmill::engine::detail {

// A divisor prepared for division without a hardware divide.
struct Divisor {
    Limb d;    // normalised divisor (top bit set)
    Limb v;    // floor((2^128 - 1) / d) - 2^64
    int shift; // how far the original divisor was shifted
};

Divisor makeDivisor(Limb divisor);

// Divides the non-zero value in work[0..n) by the divisor again and again
// until nothing is left (work is used up), storing the remainders in
// `chunks`, least significant first; returns their count, with no zero chunk
// on top. `chunks` needs room for n + n / 8 + 16 limbs: a divisor above
// 2^58 takes out at least 58 bits a time, and up to three zero chunks appear
// where four passes run at once past the top.
std::size_t divideIntoChunks(Limb* work, std::size_t n, const Divisor& div, Limb* chunks);

} // namespace radixmill::engine::detail
