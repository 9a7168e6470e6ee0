// SPDX-License-Identifier: MIT
// Reading digits a machine word at a time: chunks of digits gathered into one
// limb before any multi-limb arithmetic, eight decimal digits per SSE2 step.
// Inline, for both the limb reader and the short road of small values.
#pragma once

#include "engine/digits.h"
#include "engine/fast_paths.h"
#include "engine/magnitude.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace radixmill::engine::detail {

// Digits of one base that are gathered into a machine word before the
// magnitude is touched: the most digits, each at most `largestDigit`, whose
// value stays within a limb while base^digits (`power`) does too.
struct ChunkPlan {
    unsigned digits;
    Limb power;
};

constexpr ChunkPlan planChunks(Limb base, Limb largestDigit) {
    ChunkPlan plan{1, base};
    Limb largest = largestDigit; // the largest chunk of plan.digits digits
    while (plan.power <= LimbMax / base && largest <= (LimbMax - largestDigit) / base) {
        plan.power *= base;
        largest = largest * base + largestDigit;
        ++plan.digits;
    }
    return plan;
}

// Texts whose digits all lie below the base take the longer plain chunks;
// any text can be read with the lenient ones, where a digit may be up to 35.
// Plain decimal chunks are 16 digits, two SSE2 steps of eight, rather than
// the 19 a limb could hold: the three left over would cost more one by one
// than the extra chunks cost the limb arithmetic.
template <Limb B> constexpr ChunkPlan plainChunks() {
#if RADIXMILL_ENGINE_SSE2
    if (B == 10)
        return ChunkPlan{16, 10'000'000'000'000'000ULL};
#endif
    return planChunks(B, B - 1);
}

template <Limb B> struct FixedBase {
    static constexpr Limb value = B;
    static constexpr ChunkPlan plain = plainChunks<B>();
    static constexpr ChunkPlan lenient = planChunks(B, 35);
};
struct RuntimeBase {
    Limb value;
    ChunkPlan plain, lenient;
    explicit RuntimeBase(Limb base)
        : value(base), plain(planChunks(base, base - 1)), lenient(planChunks(base, 35)) {}
};

// Four digits of a base B up to 10, as 16-bit lanes (first digit lowest):
// their value, or -1 when any lane is not a digit "0" to B - 1.
template <Limb B> inline std::int64_t fourSmallDigits(const char16_t* p) {
    static_assert(B >= 2 && B <= 10);
    Limb lanes;
    std::memcpy(&lanes, p, sizeof lanes);
    const Limb digits = lanes - 0x0030003000300030ULL;
    // A lane below "0" wraps into its top bit; one at or above B reaches it
    // once 0x8000 - B is added.
    constexpr Limb reach = (0x8000 - B) * 0x0001000100010001ULL;
    if (((digits | (digits + reach)) & 0x8000800080008000ULL) != 0)
        return -1;
    const Limb pairs = (digits * B + (digits >> 16)) & 0x0000FFFF0000FFFFULL;
    return static_cast<std::int64_t>((pairs & 0xFFFF) * (B * B) + (pairs >> 32));
}

#if RADIXMILL_ENGINE_SSE2
// The value of eight characters "0" to "9" (the first most significant), or
// -1 when any of them is something else.
inline std::int64_t eightDecimalDigits(const char16_t* p) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i digits = _mm_sub_epi16(chars, _mm_set1_epi16(u'0'));
    // Lanes below "0" wrap to large values; only 0 to 9 saturate to zero.
    const __m128i excess = _mm_subs_epu16(digits, _mm_set1_epi16(9));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(excess, _mm_setzero_si128())) != 0xFFFF)
        return -1;
    // Neighbouring lanes combine into pairs, the pairs into fours, the fours
    // into eight (_mm_set_epi16 lists the lanes from the highest down).
    const __m128i pairs = _mm_madd_epi16(digits, _mm_set_epi16(1, 10, 1, 10, 1, 10, 1, 10));
    const __m128i fours = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs),
                                         _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100));
    const __m128i eight = _mm_madd_epi16(_mm_packs_epi32(fours, fours),
                                         _mm_set_epi16(1, 10000, 1, 10000, 1, 10000, 1, 10000));
    return _mm_cvtsi128_si32(eight);
}
#endif

// The value of `count` digits read in `base`, with `aboveBase` set when one
// of them is at or above the base (it still counts as it is; the caller's
// chunk plan decides whether that can overflow).
template <class Base>
inline Limb readChunk(const char16_t* p, std::size_t count, Base base, bool& aboveBase) {
    Limb chunk = 0;
    std::size_t j = 0;
    if constexpr (std::is_same_v<Base, FixedBase<10>>) {
#if RADIXMILL_ENGINE_SSE2
        for (; j + 8 <= count; j += 8) {
            const std::int64_t eight = eightDecimalDigits(p + j);
            if (eight < 0)
                break;
            chunk = chunk * 100'000'000 + static_cast<Limb>(eight);
        }
#endif
    }
    if constexpr (std::is_same_v<Base, FixedBase<2>> || std::is_same_v<Base, FixedBase<8>> ||
                  std::is_same_v<Base, FixedBase<10>>) {
        if constexpr (charactersFillWordLanesInOrder()) {
            constexpr Limb B = Base::value;
            for (; j + 4 <= count; j += 4) {
                const std::int64_t four = fourSmallDigits<B>(p + j);
                if (four < 0)
                    break;
                chunk = chunk * (B * B * B * B) + static_cast<Limb>(four);
            }
        }
    }
    Limb largest = 0;
    for (; j < count; ++j) {
        const Limb digit = modNumberSystem::digitOf(p[j]);
        largest = digit > largest ? digit : largest;
        chunk = chunk * base.value + digit;
    }
    aboveBase = aboveBase || largest >= base.value;
    return chunk;
}

} // namespace radixmill::engine::detail
