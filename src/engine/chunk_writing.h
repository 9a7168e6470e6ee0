// SPDX-License-Identifier: MIT
// Writing digits a machine word at a time: whole limbs in the power-of-two
// bases, and the digits of one limb-sized chunk in any base. Digits go
// backwards into a caller's buffer, ending at `end`. Inline, for both the
// limb writer and the short road of small values.
#pragma once

#include "engine/fast_paths.h"
#include "engine/magnitude.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace radixmill::engine::detail {

inline constexpr char16_t Alphabet[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A target base with the largest power of it that fits one limb: each
// division by that power yields `wordDigits` digits at once.
struct WordPower {
    unsigned digits;
    Limb power;
};
constexpr WordPower wordPowerOf(Limb base) {
    WordPower w{1, base};
    while (w.power <= LimbMax / base) {
        w.power *= base;
        ++w.digits;
    }
    return w;
}

template <Limb B> struct FixedOutputBase {
    static constexpr Limb value = B;
    static constexpr unsigned wordDigits = wordPowerOf(B).digits;
    static constexpr Limb wordPower = wordPowerOf(B).power;
};
struct RuntimeOutputBase {
    Limb value;
    unsigned wordDigits;
    Limb wordPower;
    explicit RuntimeOutputBase(Limb base)
        : value(base), wordDigits(wordPowerOf(base).digits), wordPower(wordPowerOf(base).power) {}
};

// The digits of one byte in base 2, 4 or 16, most significant first.
template <unsigned Bits> struct ByteDigits {
    static constexpr unsigned PerByte = 8 / Bits;
    char16_t digits[256][PerByte];
};
template <unsigned Bits> constexpr ByteDigits<Bits> makeByteDigits() {
    ByteDigits<Bits> t{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned j = 0; j < ByteDigits<Bits>::PerByte; ++j)
            t.digits[byte][ByteDigits<Bits>::PerByte - 1 - j] =
                Alphabet[(byte >> (j * Bits)) & ((1u << Bits) - 1)];
    return t;
}
template <unsigned Bits> inline constexpr ByteDigits<Bits> ByteDigitTable = makeByteDigits<Bits>();

// Octal digits two at a time: the two digits of each six bits.
struct OctalPairs {
    char16_t digits[64][2];
};
constexpr OctalPairs makeOctalPairs() {
    OctalPairs t{};
    for (unsigned six = 0; six < 64; ++six) {
        t.digits[six][0] = Alphabet[six >> 3];
        t.digits[six][1] = Alphabet[six & 7];
    }
    return t;
}
inline constexpr OctalPairs OctalPairTable = makeOctalPairs();

// All 64 / Bits digits of one limb (leading zeros included), ending at `end`.
template <unsigned Bits> inline void writeLimbDigits(Limb limb, char16_t* end) {
    static_assert(8 % Bits == 0);
#if RADIXMILL_ENGINE_SSE2
    if constexpr (Bits == 4) {
        // The bytes most significant first, each split into its two nibbles.
        const Limb bigEndian = __builtin_bswap64(limb);
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&bigEndian));
        const __m128i low4 = _mm_set1_epi8(0x0F);
        const __m128i nibbles = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low4),
                                                  _mm_and_si128(bytes, low4));
        // "0"-"9" are 48-57 and "A"-"F" 65-70: nibbles above 9 take 7 more.
        const __m128i letters =
            _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7));
        const __m128i chars = _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16), _mm_unpacklo_epi8(chars, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 8), _mm_unpackhi_epi8(chars, zero));
        return;
    }
#endif
    constexpr unsigned perByte = 8 / Bits;
    for (unsigned byte = 0; byte < 8; ++byte, limb >>= 8, end -= perByte)
        std::memcpy(end - perByte, ByteDigitTable<Bits>.digits[limb & 0xFF],
                    sizeof(char16_t) * perByte);
}

// The number of significant bits of limbs d[0..n), d[n - 1] not zero.
inline std::size_t bitLengthOf(const Limb* d, std::size_t n) {
    return 64 * (n - 1) + static_cast<std::size_t>(std::bit_width(d[n - 1]));
}

// A value of at most 32 bits in base 2^Bits (3 or more): a fixed count of
// digits ending at `end`, leading zeros included, so that no branch hinges
// on its length. The zeros fall before the digits' own beginning.
template <unsigned Bits> inline void writeShortPowerOfTwo(Limb v, char16_t* end) {
    if constexpr (Bits == 3) {
        for (unsigned j = 0; j < 6; ++j, v >>= 6, end -= 2)
            std::memcpy(end - 2, OctalPairTable.digits[v & 63], sizeof(char16_t) * 2);
    } else {
        for (unsigned j = 0; j < (32 + Bits - 1) / Bits; ++j, v >>= Bits)
            *--end = Alphabet[v & ((Limb{1} << Bits) - 1)];
    }
}

// The digits of limbs d[0..n) (least significant first, d[n - 1] not zero,
// `bitLength` bits) in base 2^Bits, ending at `end`; returns where they
// begin. The buffer needs room for 64 * n / Bits + 1 digits.
template <unsigned Bits>
char16_t* writePowerOfTwo(const Limb* d, std::size_t n, std::size_t bitLength, char16_t* end) {
    char16_t* const begin = end - (bitLength + Bits - 1) / Bits;
    constexpr Limb mask = (Limb{1} << Bits) - 1;
    if constexpr (Bits >= 3) {
        if (n == 1 && bitLength <= 32) {
            writeShortPowerOfTwo<Bits>(d[0], end);
            return begin;
        }
    }
    if (n == 1 && 8 % Bits != 0) {
        // One limb, digit by digit: no limb boundary to straddle.
        for (Limb v = d[0]; end != begin; v >>= Bits)
            *--end = Alphabet[v & mask];
        return begin;
    }
    if constexpr (8 % Bits == 0) {
        // Whole limbs, leading zeros of the top one included; they fall
        // before `begin`.
        for (std::size_t i = 0; i < n; ++i, end -= 64 / Bits)
            writeLimbDigits<Bits>(d[i], end);
        return begin;
    } else {
        // Bits at a time from the bottom; a digit may straddle two limbs.
        Limb window = d[0];
        unsigned have = 64; // unread bits in the window
        for (std::size_t next = 1; end != begin;) {
            if (have < Bits && next < n) {
                const Limb incoming = d[next++];
                *--end = Alphabet[(window | (incoming << have)) & mask];
                window = incoming >> (Bits - have);
                have += 64 - Bits;
                continue;
            }
            *--end = Alphabet[window & mask];
            window >>= Bits;
            have -= Bits < have ? Bits : have;
        }
        return begin;
    }
}

struct DigitPairs {
    char16_t pair[100][2];
};
constexpr DigitPairs makeDigitPairs() {
    DigitPairs t{};
    for (int i = 0; i < 100; ++i) {
        t.pair[i][0] = static_cast<char16_t>(u'0' + i / 10);
        t.pair[i][1] = static_cast<char16_t>(u'0' + i % 10);
    }
    return t;
}
inline constexpr DigitPairs DecimalPairs = makeDigitPairs();

// Four decimal digits of a value below 10^4 as four 16-bit characters,
// computed side by side in the lanes of one machine word.
inline void writeFourDecimal(std::uint32_t value, char16_t* out) {
    if constexpr (charactersFillWordLanesInOrder()) {
        // Two-digit halves in 32-bit lanes, then tens and ones of both at once
        // (x * 103 >> 10 is x / 10 for x < 100).
        const Limb halves = (value / 100) | (Limb{value % 100} << 32);
        const Limb tens = ((halves * 103) >> 10) & 0x0000000F0000000FULL;
        const Limb ones = halves - tens * 10;
        const Limb chars = (tens | (ones << 16)) + 0x0030003000300030ULL;
        std::memcpy(out, &chars, sizeof chars);
    } else {
        std::memcpy(out, DecimalPairs.pair[value / 100], sizeof(char16_t) * 2);
        std::memcpy(out + 2, DecimalPairs.pair[value % 100], sizeof(char16_t) * 2);
    }
}

// Writes `count` digits of `chunk` (most significant first) ending at `end`.
template <class Base> inline void writeChunk(Limb chunk, Base base, char16_t* end, unsigned count) {
    unsigned j = 0;
    if constexpr (std::is_same_v<Base, FixedOutputBase<10>>) {
        for (; j + 8 <= count; j += 8, end -= 8) {
            const auto eight = static_cast<std::uint32_t>(chunk % 100'000'000);
            writeFourDecimal(eight / 10000, end - 8);
            writeFourDecimal(eight % 10000, end - 4);
            chunk /= 100'000'000;
        }
    }
    for (; j < count; ++j) {
        *--end = Alphabet[chunk % base.value];
        chunk /= base.value;
    }
}

template <class Base> inline unsigned digitCount(Limb chunk, Base base) {
    unsigned count = 1;
    while (chunk >= base.value) {
        chunk /= base.value;
        ++count;
    }
    return count;
}

} // namespace radixmill::engine::detail
