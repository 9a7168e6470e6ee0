// SPDX-License-Identifier: MIT
// The short road for the numbers people usually type: a value below 2^128
// read into one 128-bit integer and written from it, with no limbs and no
// heap beyond the result itself. Inline, so that a whole conversion of a
// short number runs in one function.
#pragma once

#include "engine/chunk_reading.h"
#include "engine/chunk_writing.h"
#include "engine/fast_paths.h"

#include <string>
#include <string_view>

namespace radixmill::engine::detail {

// Reads `text` as at most two chunks of `plan`; false when it is longer.
template <class Base>
inline bool readTwoChunks(std::u16string_view text, Base base, ChunkPlan plan, Wide& out,
                          bool& aboveBase) {
    const std::size_t n = text.size(), k = plan.digits;
    if (n > 2 * k)
        return false;
    if (n <= k) {
        out = readChunk(text.data(), n, base, aboveBase);
        return true;
    }
    // Either plan keeps two chunks below 2^128: plain ones because the value
    // is below base^(2k) <= 2^128, lenient ones because each chunk and the
    // multiplier fit a limb.
    const Limb high = readChunk(text.data(), n - k, base, aboveBase);
    out = static_cast<Wide>(high) * plan.power + readChunk(text.data() + n - k, k, base, aboveBase);
    return true;
}

template <class Base> inline bool readSmallWith(std::u16string_view text, Base base, Wide& out) {
    bool aboveBase = false;
    if (!readTwoChunks(text, base, base.plain, out, aboveBase))
        return false;
    if (!aboveBase)
        return true;
    // A digit at or above the base may have overflowed the plain chunks.
    return readTwoChunks(text, base, base.lenient, out, aboveBase);
}

#if RADIXMILL_ENGINE_SSE2
// A decimal text of up to 38 plain digits "0" to "9" (below 10^38 < 2^128),
// eight at a time; false for anything else, which the chunk reader handles.
inline bool readPlainDecimal(std::u16string_view text, Wide& out) {
    const std::size_t n = text.size();
    if (n > 38)
        return false;
    const std::size_t lead = n % 8;
    Limb first = 0;
    for (std::size_t j = 0; j < lead; ++j) {
        const Limb digit = static_cast<Limb>(text[j]) - u'0';
        if (digit > 9)
            return false;
        first = first * 10 + digit;
    }
    Wide value = first;
    for (std::size_t j = lead; j < n; j += 8) {
        const std::int64_t eight = eightDecimalDigits(text.data() + j);
        if (eight < 0)
            return false;
        value = value * 100'000'000 + static_cast<Limb>(eight);
    }
    out = value;
    return true;
}
#endif

// When `text` is short enough that its value in `base` (2 to 36) surely
// stays below 2^128, reads it into `out` and returns true; otherwise returns
// false and leaves the work to the limb reader.
[[gnu::always_inline]] inline bool readSmall(std::u16string_view text, unsigned base, Wide& out) {
    switch (base) {
    case 2:
        return readSmallWith(text, FixedBase<2>{}, out);
    case 8:
        return readSmallWith(text, FixedBase<8>{}, out);
    case 10:
#if RADIXMILL_ENGINE_SSE2
        if (readPlainDecimal(text, out))
            return true;
#endif
        return readSmallWith(text, FixedBase<10>{}, out);
    case 16:
        return readSmallWith(text, FixedBase<16>{}, out);
    default:
        return readSmallWith(text, RuntimeBase(base), out);
    }
}

// Writes a value below 2^128 by dividing off limb-sized chunks; returns
// where the digits begin.
template <class Base> inline char16_t* writeSmallByDivision(Wide value, Base base, char16_t* end) {
    while ((value >> 64) != 0) { // at most twice
        const Wide quotient = value / base.wordPower;
        writeChunk(static_cast<Limb>(value - quotient * base.wordPower), base, end,
                   base.wordDigits);
        end -= base.wordDigits;
        value = quotient;
    }
    const Limb rest = static_cast<Limb>(value);
    const unsigned count = digitCount(rest, base);
    writeChunk(rest, base, end, count);
    return end - count;
}

// The digits of a non-zero value below 2^128 in base 2 to 36, ending at
// `end` (room for 128 digits); returns where they begin.
[[gnu::always_inline]] inline char16_t* writeSmallDigits(Wide value, unsigned base, char16_t* end) {
    const Limb limbs[2] = {static_cast<Limb>(value), static_cast<Limb>(value >> 64)};
    const std::size_t n = limbs[1] != 0 ? 2 : 1;
    const std::size_t bits = bitLengthOf(limbs, n);
    switch (base) {
    case 2:
        return writePowerOfTwo<1>(limbs, n, bits, end);
    case 4:
        return writePowerOfTwo<2>(limbs, n, bits, end);
    case 8:
        return writePowerOfTwo<3>(limbs, n, bits, end);
    case 16:
        return writePowerOfTwo<4>(limbs, n, bits, end);
    case 32:
        return writePowerOfTwo<5>(limbs, n, bits, end);
    case 10:
        return writeSmallByDivision(value, FixedOutputBase<10>{}, end);
    default:
        return writeSmallByDivision(value, RuntimeOutputBase(base), end);
    }
}

} // namespace radixmill::engine::detail
