// SPDX-License-Identifier: MIT
// Writing a whole number's digits: shifts and byte tables for the power-of-two
// bases, chunked division by the largest power of the base that fits a limb
// for the others, and the same for values below 2^128 without limbs.
#include "engine/limb_division.h"
#include "engine/magnitude.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

namespace radixmill::engine::detail {

namespace {

constexpr char16_t Alphabet[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A target base with the largest power of it that fits one limb: each
// division by that power yields wordDigits digits at once.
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
template <unsigned Bits> constexpr ByteDigits<Bits> ByteDigitTable = makeByteDigits<Bits>();

template <unsigned Bits> std::u16string writePowerOfTwo(const Magnitude& value) {
    const std::size_t n = value.size();
    const std::size_t bitLength = 64 * (n - 1) + (64 - std::countl_zero(value[n - 1]));
    const std::size_t count = (bitLength + Bits - 1) / Bits;
    std::u16string out(count, u'0');
    char16_t* p = out.data() + count;
    const char16_t* const begin = out.data();
    const Limb* d = value.data();
    if constexpr (8 % Bits == 0) {
        // Whole bytes through a table; the top byte may give more digits than
        // are left, so it goes digit by digit.
        constexpr unsigned perByte = 8 / Bits;
        const auto& table = ByteDigitTable<Bits>.digits;
        for (std::size_t byte = 0; p - begin >= static_cast<std::ptrdiff_t>(perByte); ++byte) {
            p -= perByte;
            std::memcpy(p, table[(d[byte / 8] >> (8 * (byte % 8))) & 0xFF],
                        sizeof(char16_t) * perByte);
        }
        if (p != begin) {
            const std::size_t byte = (count / perByte);
            Limb rest = (d[byte / 8] >> (8 * (byte % 8))) & 0xFF;
            for (; p != begin; rest >>= Bits)
                *--p = Alphabet[rest & ((1u << Bits) - 1)];
        }
    } else {
        // Feed limbs from the bottom through a 128-bit window, Bits at a time.
        constexpr Limb mask = (Limb{1} << Bits) - 1;
        Wide window = 0;
        unsigned have = 0;
        std::size_t next = 0;
        while (p != begin) {
            if (have < Bits) {
                if (next < n)
                    window |= static_cast<Wide>(d[next++]) << have;
                have += 64;
            }
            *--p = Alphabet[static_cast<Limb>(window) & mask];
            window >>= Bits;
            have -= Bits;
        }
    }
    return out;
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
constexpr DigitPairs DecimalPairs = makeDigitPairs();

// Four decimal digits of a value below 10^4 as four 16-bit characters,
// computed side by side in the lanes of one machine word.
inline void writeFourDecimal(std::uint32_t value, char16_t* out) {
    if constexpr (std::endian::native == std::endian::little) {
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

// Eight decimal digits of a value below 10^8, ending at `end`.
inline void writeEightDecimal(std::uint32_t value, char16_t* end) {
    writeFourDecimal(value / 10000, end - 8);
    writeFourDecimal(value % 10000, end - 4);
}

// Writes `count` digits of `chunk` (most significant first) ending at `end`.
template <class Base> void writeChunk(Limb chunk, Base base, char16_t* end, unsigned count) {
    unsigned j = 0;
    if constexpr (std::is_same_v<Base, FixedOutputBase<10>>) {
        for (; j + 8 <= count; j += 8, end -= 8) {
            writeEightDecimal(static_cast<std::uint32_t>(chunk % 100'000'000), end);
            chunk /= 100'000'000;
        }
    }
    for (; j < count; ++j) {
        *--end = Alphabet[chunk % base.value];
        chunk /= base.value;
    }
}

template <class Base> unsigned digitCount(Limb chunk, Base base) {
    unsigned count = 1;
    while (chunk >= base.value) {
        chunk /= base.value;
        ++count;
    }
    return count;
}

// Room for `size` elements, on the stack up to StackSize (every value a
// double can hold), on the heap beyond.
template <class T, std::size_t StackSize> class Scratch {
  public:
    explicit Scratch(std::size_t size) {
        if (size > StackSize) {
            heap_.resize(size);
            data_ = heap_.data();
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    T* data() { return data_; }

  private:
    T stack_[StackSize]; // only what is written is ever read
    std::vector<T> heap_;
    T* data_ = stack_;
};

constexpr std::size_t StackLimbs = Magnitude::InlineLimbs;

// The digits of division chunks (least significant first): every chunk but
// the top one gives exactly wordDigits digits, leading zeros included.
template <class Base> std::u16string writeChunks(const Limb* chunks, std::size_t count, Base base) {
    const unsigned k = base.wordDigits;
    const Limb top = chunks[count - 1];
    const unsigned topDigits = digitCount(top, base);
    const std::size_t length = topDigits + k * (count - 1);
    // Digits go to a buffer first and into the string in one copy, which is
    // cheaper than filling the string with placeholders to overwrite.
    Scratch<char16_t, 64 * StackLimbs + 2> digits(length);
    char16_t* end = digits.data() + length;
    for (std::size_t c = 0; c + 1 < count; ++c, end -= k)
        writeChunk(chunks[c], base, end, k);
    writeChunk(top, base, end, topDigits);
    return std::u16string(digits.data(), length);
}

template <class Base> std::u16string writeByDivision(const Magnitude& value, Base base) {
    const std::size_t size = value.size();
    Scratch<Limb, StackLimbs> work(size);
    Scratch<Limb, StackLimbs + StackLimbs / 8 + 16> chunks(size + size / 8 + 16);
    std::copy(value.data(), value.data() + size, work.data());
    const std::size_t count =
        divideIntoChunks(work.data(), size, makeDivisor(base.wordPower), chunks.data());
    return writeChunks(chunks.data(), count, base);
}

template <unsigned Bits> std::u16string writeWidePowerOfTwo(Wide value) {
    constexpr unsigned mask = (1u << Bits) - 1;
    const Limb high = static_cast<Limb>(value >> 64), low = static_cast<Limb>(value);
    const unsigned bitLength =
        high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
    const unsigned count = bitLength == 0 ? 1 : (bitLength + Bits - 1) / Bits;
    std::u16string out(count, u'0');
    char16_t* p = out.data() + count;
    if (high == 0) {
        for (Limb v = low; v != 0; v >>= Bits)
            *--p = Alphabet[v & mask];
    } else if constexpr (64 % Bits == 0) {
        Limb v = low;
        for (unsigned j = 0; j < 64 / Bits; ++j, v >>= Bits)
            *--p = Alphabet[v & mask];
        for (v = high; v != 0; v >>= Bits)
            *--p = Alphabet[v & mask];
    } else {
        for (; value != 0; value >>= Bits)
            *--p = Alphabet[static_cast<unsigned>(value) & mask];
    }
    return out;
}

template <class Base> std::u16string writeWideByDivision(Wide value, Base base) {
    char16_t buffer[130];
    char16_t* p = buffer + 130;
    // Peel off machine-word chunks while the value needs 128 bits (at most
    // twice), then finish with plain 64-bit arithmetic.
    while ((value >> 64) != 0) {
        Limb chunk = static_cast<Limb>(value % base.wordPower);
        value /= base.wordPower;
        for (unsigned j = 0; j < base.wordDigits; ++j) {
            *--p = Alphabet[chunk % base.value];
            chunk /= base.value;
        }
    }
    Limb rest = static_cast<Limb>(value);
    do {
        *--p = Alphabet[rest % base.value];
        rest /= base.value;
    } while (rest != 0);
    return std::u16string(p, buffer + 130);
}

} // namespace

std::u16string writeDigits(Wide value, unsigned base) {
    switch (base) {
    case 2:
        return writeWidePowerOfTwo<1>(value);
    case 4:
        return writeWidePowerOfTwo<2>(value);
    case 8:
        return writeWidePowerOfTwo<3>(value);
    case 16:
        return writeWidePowerOfTwo<4>(value);
    case 32:
        return writeWidePowerOfTwo<5>(value);
    case 10:
        return writeWideByDivision(value, FixedOutputBase<10>{});
    default: {
        const WordPower w = wordPowerOf(base);
        return writeWideByDivision(value, RuntimeOutputBase{base, w.digits, w.power});
    }
    }
}

std::u16string writeDigits(const Magnitude& value, unsigned base) {
    if (value.isZero())
        return u"0";
    switch (base) {
    case 2:
        return writePowerOfTwo<1>(value);
    case 4:
        return writePowerOfTwo<2>(value);
    case 8:
        return writePowerOfTwo<3>(value);
    case 16:
        return writePowerOfTwo<4>(value);
    case 32:
        return writePowerOfTwo<5>(value);
    case 10:
        return writeByDivision(value, FixedOutputBase<10>{});
    default: {
        const WordPower w = wordPowerOf(base);
        return writeByDivision(value, RuntimeOutputBase{base, w.digits, w.power});
    }
    }
}

} // namespace radixmill::engine::detail
