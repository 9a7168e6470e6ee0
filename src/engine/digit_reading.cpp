// SPDX-License-Identifier: MIT
// Reading digit texts into limbs: bases from their decimal texts, Horner's
// rule over machine-word chunks of digits (several digits per step where the
// characters allow), plain bit packing for binary, and the 128-bit short road.
#include "engine/digits.h"
#include "engine/magnitude.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Digits of one base that are gathered into a machine word before the
// magnitude is touched. A chunk of `digits` digits, each up to 35 even when
// the base is smaller, stays below 2^64.
struct ChunkPlan {
    unsigned digits;
    Limb power; // base^digits
};

constexpr ChunkPlan planChunks(Limb base) {
    ChunkPlan plan{1, base};
    while (plan.power <= LimbMax / 36 / base) {
        plan.power *= base;
        ++plan.digits;
    }
    return plan;
}

template <Limb B> struct FixedBase {
    static constexpr Limb value = B;
    static constexpr ChunkPlan plan = planChunks(B);
};
struct RuntimeBase {
    Limb value;
    ChunkPlan plan;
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

template <class Base> struct IsFixedSmallBase : std::false_type {};
template <Limb B> struct IsFixedSmallBase<FixedBase<B>> : std::bool_constant<(B <= 10)> {};

// The value of `count` digits read in `base` (digits at or above the base
// count as they are; the chunk plan keeps the sum below 2^64).
template <class Base> Limb readChunk(const char16_t* p, std::size_t count, Base base) {
    Limb chunk = 0;
    std::size_t j = 0;
    if constexpr (IsFixedSmallBase<Base>::value && std::endian::native == std::endian::little) {
        // Runs of plain digits go four at a time.
        constexpr Limb B = Base::value;
        for (; j + 4 <= count; j += 4) {
            const std::int64_t four = fourSmallDigits<B>(p + j);
            if (four < 0)
                break;
            chunk = chunk * (B * B * B * B) + static_cast<Limb>(four);
        }
    }
    for (; j < count; ++j)
        chunk = chunk * base.value + modNumberSystem::digitOf(p[j]);
    return chunk;
}

// Reads a text of plain "0" and "1" straight into bits, sixteen characters
// at a time where SSE2 is there. False (with `out` unspecified) when any
// character is something else: digits at or above the base must go through
// the arithmetic.
bool packBinary(std::u16string_view text, Magnitude& out) {
    const std::size_t n = text.size();
    const char16_t* const chars = text.data();
    Limb* limbs = out.zeroed((n + 63) / 64);
    // Front to back, the way memory is best read: first the odd leading
    // digits, then groups of sixteen whose lowest bit falls on a multiple of 16.
    const std::size_t lead = n % 16;
    for (std::size_t i = 0; i < lead; ++i) {
        const char16_t c = chars[i];
        if (c != u'0' && c != u'1')
            return false;
        const std::size_t bit = n - 1 - i;
        limbs[bit / 64] |= Limb{static_cast<Limb>(c - u'0')} << (bit % 64);
    }
    for (std::size_t at = lead; at < n; at += 16) {
        Limb bits = 0;
#if defined(__SSE2__)
        static constexpr auto reversed = [] {
            std::array<std::uint8_t, 256> t{};
            for (unsigned i = 0; i < 256; ++i)
                for (unsigned b = 0; b < 8; ++b)
                    if (i & (1u << b))
                        t[i] |= static_cast<std::uint8_t>(0x80u >> b);
            return t;
        }();
        const __m128i zeros = _mm_set1_epi16(u'0'), ones = _mm_set1_epi16(u'1');
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at + 8));
        const __m128i aOne = _mm_cmpeq_epi16(a, ones), bOne = _mm_cmpeq_epi16(b, ones);
        const __m128i valid = _mm_packs_epi16(_mm_or_si128(aOne, _mm_cmpeq_epi16(a, zeros)),
                                              _mm_or_si128(bOne, _mm_cmpeq_epi16(b, zeros)));
        if (_mm_movemask_epi8(valid) != 0xFFFF)
            return false;
        // Bit j of the mask is character j, the most significant first.
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(aOne, bOne)));
        bits = (Limb{reversed[mask & 0xFF]} << 8) | reversed[mask >> 8];
#else
        for (std::size_t j = 0; j < 16; ++j) {
            const char16_t c = chars[at + j];
            if (c != u'0' && c != u'1')
                return false;
            bits = (bits << 1) | static_cast<Limb>(c - u'0');
        }
#endif
        const std::size_t bit = n - at - 16;
        limbs[bit / 64] |= bits << (bit % 64);
    }
    out.trim();
    return true;
}

template <class Base>
bool accumulateChunked(std::u16string_view text, Base base, std::size_t capacity, Magnitude& out) {
    const std::size_t n = text.size();
    const unsigned k = base.plan.digits;
    std::size_t i = 0;
    // The first chunk takes the odd digits, so that every later chunk is full
    // and the magnitude is still zero when the short one is added.
    std::size_t first = n % k;
    auto chunkOf = [&](std::size_t from, std::size_t count) {
        return readChunk(text.data() + from, count, base);
    };
    if (first != 0) {
        if (!mulAdd(out, 0, chunkOf(0, first), capacity))
            return false;
        i = first;
    }
    for (; i < n; i += k) {
        if (!mulAdd(out, base.plan.power, chunkOf(i, k), capacity))
            return false;
    }
    return true;
}

template <class Base> bool accumulateWideWith(std::u16string_view text, Base base, Wide& out) {
    const std::size_t n = text.size();
    const unsigned k = base.plan.digits;
    if (n > 2 * static_cast<std::size_t>(k))
        return false;
    auto chunkOf = [&](std::size_t from, std::size_t count) {
        return readChunk(text.data() + from, count, base);
    };
    if (n <= k) {
        out = chunkOf(0, n);
        return true;
    }
    // Two chunks: both below 2^64, the multiplier below 2^64 / 36, so the
    // value stays below 2^128.
    out = static_cast<Wide>(chunkOf(0, n - k)) * base.plan.power + chunkOf(n - k, k);
    return true;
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
        return accumulateChunked(text, RuntimeBase{bv, planChunks(bv)}, capacity, out);
    }
}

bool accumulateWide(std::u16string_view text, Limb base, Wide& out) {
    switch (base) {
    case 2:
        return accumulateWideWith(text, FixedBase<2>{}, out);
    case 8:
        return accumulateWideWith(text, FixedBase<8>{}, out);
    case 10:
        return accumulateWideWith(text, FixedBase<10>{}, out);
    case 16:
        return accumulateWideWith(text, FixedBase<16>{}, out);
    default:
        if (base < 2 || base > 36)
            return false;
        return accumulateWideWith(text, RuntimeBase{base, planChunks(base)}, out);
    }
}

} // namespace radixmill::engine::detail
