// SPDX-License-Identifier: MIT
// Reading digit texts into limbs: bases from their decimal texts, Horner's
// rule over machine-word chunks of digits (chunk_reading.h), and plain bit
// packing for binary.
#include "engine/chunk_reading.h"
#include "engine/digits.h"
#include "engine/fast_paths.h"
#include "engine/magnitude.h"

#include <array>
#include <bit>
#include <cstring>

namespace radixmill::engine::detail {

namespace {

// value = value * mul + add; false when the result needs more than `capacity` limbs.
bool mulAdd(Magnitude& value, Limb mul, Limb add, std::size_t capacity) {
    Limb* d = value.data();
    Limb carry = add;
    for (std::size_t i = 0, n = value.size(); i < n; ++i) {
        Wide t = static_cast<Wide>(d[i]) * mul + carry;
        d[i] = static_cast<Limb>(t);
        carry = static_cast<Limb>(t >> 64);
    }
    if (carry != 0) {
        if (value.size() >= capacity)
            return false;
        value.pushTop(carry);
    }
    return true;
}

// value = value * factor + add for a factor of several limbs (schoolbook).
bool mulAddWide(Magnitude& value, const Magnitude& factor, Limb add, std::size_t capacity) {
    std::vector<Limb> product(value.size() + factor.size() + 1, 0);
    for (std::size_t i = 0; i < value.size(); ++i) {
        Limb carry = 0;
        for (std::size_t j = 0; j < factor.size(); ++j) {
            Wide t = static_cast<Wide>(value[i]) * factor[j] + product[i + j] + carry;
            product[i + j] = static_cast<Limb>(t);
            carry = static_cast<Limb>(t >> 64);
        }
        product[i + factor.size()] = carry;
    }
    Wide t = static_cast<Wide>(product[0]) + add;
    product[0] = static_cast<Limb>(t);
    for (std::size_t i = 1; (t >> 64) != 0 && i < product.size(); ++i) {
        t = static_cast<Wide>(product[i]) + 1;
        product[i] = static_cast<Limb>(t);
    }
    while (!product.empty() && product.back() == 0)
        product.pop_back();
    if (product.size() > capacity)
        return false;
    value.clear();
    for (Limb limb : product)
        value.pushTop(limb);
    return true;
}

// Sixteen characters "0" or "1" (the first most significant) as bits; false
// when any is something else.
bool sixteenBits(const char16_t* chars, Limb& bits) {
#if RADIXMILL_ENGINE_SSE2
    static constexpr auto reversed = [] {
        std::array<std::uint8_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i)
            for (unsigned b = 0; b < 8; ++b)
                if (i & (1u << b))
                    t[i] |= static_cast<std::uint8_t>(0x80u >> b);
        return t;
    }();
    const __m128i zeros = _mm_set1_epi16(u'0'), ones = _mm_set1_epi16(u'1');
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + 8));
    const __m128i aOne = _mm_cmpeq_epi16(a, ones), bOne = _mm_cmpeq_epi16(b, ones);
    const __m128i valid = _mm_packs_epi16(_mm_or_si128(aOne, _mm_cmpeq_epi16(a, zeros)),
                                          _mm_or_si128(bOne, _mm_cmpeq_epi16(b, zeros)));
    if (_mm_movemask_epi8(valid) != 0xFFFF)
        return false;
    // Bit j of the mask is character j, the most significant first.
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(aOne, bOne)));
    bits = (Limb{reversed[mask & 0xFF]} << 8) | reversed[mask >> 8];
#else
    bits = 0;
    for (std::size_t j = 0; j < 16; ++j) {
        const char16_t c = chars[j];
        if (c != u'0' && c != u'1')
            return false;
        bits = (bits << 1) | static_cast<Limb>(c - u'0');
    }
#endif
    return true;
}

// Sixty-four characters "0" or "1" (the first most significant) as one limb;
// false when any is something else.
bool sixtyFourBits(const char16_t* chars, Limb& limb) {
#if RADIXMILL_ENGINE_SSE2
    // "0" and "1" are the two characters that equal "0" once their lowest
    // bit is cleared; that lowest bit, moved to the sign, is the digit.
    const __m128i even = _mm_set1_epi16(static_cast<short>(0xFFFE)), zeros = _mm_set1_epi16(u'0');
    __m128i valid = _mm_set1_epi16(-1);
    Limb mask = 0; // bit j is character j
    for (unsigned j = 0; j < 64; j += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + j + 8));
        valid = _mm_and_si128(valid, _mm_cmpeq_epi16(_mm_and_si128(a, even), zeros));
        valid = _mm_and_si128(valid, _mm_cmpeq_epi16(_mm_and_si128(b, even), zeros));
        const __m128i digits = _mm_packs_epi16(_mm_slli_epi16(a, 15), _mm_slli_epi16(b, 15));
        mask |= static_cast<Limb>(static_cast<unsigned>(_mm_movemask_epi8(digits))) << j;
    }
    if (_mm_movemask_epi8(valid) != 0xFFFF)
        return false;
    // Reverse the bits: swap neighbours, pairs and nibbles, then the bytes.
    mask = ((mask >> 1) & 0x5555555555555555ULL) | ((mask & 0x5555555555555555ULL) << 1);
    mask = ((mask >> 2) & 0x3333333333333333ULL) | ((mask & 0x3333333333333333ULL) << 2);
    mask = ((mask >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((mask & 0x0F0F0F0F0F0F0F0FULL) << 4);
    limb = __builtin_bswap64(mask);
#else
    limb = 0;
    for (unsigned j = 0; j < 64; j += 16) {
        Limb bits = 0;
        if (!sixteenBits(chars + j, bits))
            return false;
        limb = (limb << 16) | bits;
    }
#endif
    return true;
}

// Reads a text of plain "0" and "1" straight into bits. False (with `out`
// unspecified) when any character is something else: digits at or above the
// base must go through the arithmetic.
bool packBinary(std::u16string_view text, Magnitude& out) {
    const std::size_t n = text.size();
    const char16_t* const chars = text.data();
    Limb* limbs = out.zeroed((n + 63) / 64);
    // Front to back, the way memory is best read: first the odd leading
    // digits, then groups of sixteen up to the top limb's end, then whole limbs.
    const std::size_t lead = n % 16, top = n % 64;
    for (std::size_t i = 0; i < lead; ++i) {
        const char16_t c = chars[i];
        if (c != u'0' && c != u'1')
            return false;
        const std::size_t bit = n - 1 - i;
        limbs[bit / 64] |= Limb{static_cast<Limb>(c - u'0')} << (bit % 64);
    }
    for (std::size_t at = lead; at < top; at += 16) {
        Limb bits = 0;
        if (!sixteenBits(chars + at, bits))
            return false;
        const std::size_t bit = n - at - 16;
        limbs[bit / 64] |= bits << (bit % 64);
    }
    for (std::size_t at = top; at < n; at += 64) {
        if (!sixtyFourBits(chars + at, limbs[(n - at - 64) / 64]))
            return false;
    }
    out.trim();
    return true;
}

// Horner's rule over chunks of `plan`: false when the value needs more than
// `capacity` limbs, or, with `stopAboveBase`, at the first chunk that holds a
// digit at or above the base (`aboveBase` tells which).
template <class Base>
bool accumulateChunks(std::u16string_view text, Base base, ChunkPlan plan, std::size_t capacity,
                      Magnitude& out, bool stopAboveBase, bool& aboveBase) {
    const std::size_t n = text.size();
    const unsigned k = plan.digits;
    // The first chunk takes the odd digits, so that every later chunk is full
    // and the magnitude is still zero when the short one is added.
    std::size_t count = n % k == 0 ? k : n % k;
    for (std::size_t i = 0; i < n; i += count, count = k) {
        const Limb chunk = readChunk(text.data() + i, count, base, aboveBase);
        if (stopAboveBase && aboveBase)
            return false;
        if (!mulAdd(out, plan.power, chunk, capacity))
            return false;
    }
    return true;
}

template <class Base>
bool accumulateChunked(std::u16string_view text, Base base, std::size_t capacity, Magnitude& out) {
    bool aboveBase = false;
    const bool fits = accumulateChunks(text, base, base.plain, capacity, out, true, aboveBase);
    if (!aboveBase)
        return fits;
    // A digit at or above the base may overflow a plain chunk: read again in
    // the shorter chunks that hold any digit.
    out.clear();
    return accumulateChunks(text, base, base.lenient, capacity, out, false, aboveBase);
}

} // namespace

BaseValue readBase(std::u16string_view text, std::size_t capacity) {
    BaseValue base;
    if (text.size() <= 19) { // below 10^19 < 2^64
        for (char16_t c : text)
            base.small = base.small * 10 + static_cast<Limb>(c - u'0');
        return base;
    }
    base.isSmall = false;
    constexpr Limb Power18 = 1'000'000'000'000'000'000ULL;
    std::size_t first = text.size() % 18;
    auto chunkOf = [&](std::size_t from, std::size_t count) {
        Limb chunk = 0;
        for (std::size_t j = 0; j < count; ++j)
            chunk = chunk * 10 + static_cast<Limb>(text[from + j] - u'0');
        return chunk;
    };
    bool fits = mulAdd(base.big, 0, chunkOf(0, first), capacity);
    for (std::size_t i = first; fits && i < text.size(); i += 18)
        fits = mulAdd(base.big, Power18, chunkOf(i, 18), capacity);
    base.tooLarge = !fits;
    if (fits && base.big.size() <= 1) {
        base.isSmall = true;
        base.small = base.big.isZero() ? 0 : base.big[0];
    }
    return base;
}

bool accumulate(std::u16string_view text, const BaseValue& base, std::size_t capacity,
                Magnitude& out) {
    out.clear();
    if (!base.isSmall) {
        const Magnitude& b = base.big;
        // Each digit but the last is multiplied by the base at least once.
        for (char16_t c : text) {
            Limb d = modNumberSystem::digitOf(c);
            if (out.isZero()) {
                if (!mulAdd(out, 0, d, capacity))
                    return false;
            } else if (base.tooLarge || !mulAddWide(out, b, d, capacity)) {
                return false;
            }
        }
        return true;
    }
    const Limb bv = base.small;
    if (bv <= 1) {
        // Base 0 keeps only the last digit (0^0 = 1); base 1 sums the digits.
        Limb sum = 0;
        for (char16_t c : text)
            sum = (bv == 0 ? 0 : sum) + modNumberSystem::digitOf(c);
        return mulAdd(out, 0, sum, capacity);
    }
    switch (bv) {
    case 2:
        if (packBinary(text, out))
            return out.size() <= capacity;
        out.clear();
        return accumulateChunked(text, FixedBase<2>{}, capacity, out);
    case 8:
        return accumulateChunked(text, FixedBase<8>{}, capacity, out);
    case 10:
        return accumulateChunked(text, FixedBase<10>{}, capacity, out);
    case 16:
        return accumulateChunked(text, FixedBase<16>{}, capacity, out);
    default:
        return accumulateChunked(text, RuntimeBase(bv), capacity, out);
    }
}

} // namespace radixmill::engine::detail
