#include "engine/magnitude.h"

#include "engine/digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace radixmill::engine::detail {

namespace {

constexpr Limb LimbMax = ~Limb{0};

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

// Möller–Granlund division of a two-limb value by a normalised one-limb
// divisor, with a precomputed reciprocal instead of a hardware divide.
struct Divisor {
    Limb d;    // normalised divisor (top bit set)
    Limb v;    // floor((2^128 - 1) / d) - 2^64
    int shift; // how far the original divisor was shifted
};

Divisor makeDivisor(Limb divisor) {
    Divisor r{};
    r.shift = std::countl_zero(divisor);
    r.d = divisor << r.shift;
    r.v = static_cast<Limb>(((static_cast<Wide>(~r.d) << 64) | LimbMax) / r.d);
    return r;
}

inline Limb divide2by1(Limb u1, Limb u0, const Divisor& div, Limb& remainder) {
    Wide q = static_cast<Wide>(div.v) * u1;
    q += (static_cast<Wide>(u1) << 64) | u0;
    Limb q1 = static_cast<Limb>(q >> 64) + 1;
    Limb q0 = static_cast<Limb>(q);
    Limb r = u0 - q1 * div.d;
    // The first correction goes either way about half the time: done with
    // masks, not a branch the processor would guess wrong. The second is rare.
    const Limb mask = static_cast<Limb>(0) - static_cast<Limb>(r > q0);
    q1 += mask;
    r += mask & div.d;
    if (__builtin_expect(r >= div.d, 0)) {
        ++q1;
        r -= div.d;
    }
    remainder = r;
    return q1;
}

// Divides limbs[0..n) in place by the divisor; returns the remainder.
Limb divideInPlace(Limb* limbs, std::size_t n, const Divisor& div) {
    Limb r = 0;
    if (div.shift == 0) {
        for (std::size_t i = n; i-- > 0;)
            limbs[i] = divide2by1(r, limbs[i], div, r);
        return r;
    }
    const int s = div.shift;
    Limb high = limbs[n - 1];
    r = high >> (64 - s);
    for (std::size_t i = n; i-- > 0;) {
        Limb low = i > 0 ? limbs[i - 1] : 0;
        Limb u0 = (high << s) | (low >> (64 - s));
        limbs[i] = divide2by1(r, u0, div, r);
        high = low;
    }
    return r >> s;
}

// Divides limbs[0..n) in place by divisor^Passes, one pass after another,
// and stores the pass remainders (least significant first). The divisor must
// need no shift. Pass p can work on a limb as soon as pass p - 1 is done with
// it, so the passes overlap instead of waiting on each other's multiplies.
template <unsigned Passes>
void dividePassesInPlace(Limb* limbs, std::size_t n, const Divisor& div, Limb* remainders) {
    Limb r[Passes] = {};
    for (std::size_t i = n; i-- > 0;) {
        Limb x = limbs[i];
        // Unrolled, so each pass keeps its remainder in a register.
#pragma GCC unroll 16
        for (unsigned p = 0; p < Passes; ++p)
            x = divide2by1(r[p], x, div, r[p]);
        limbs[i] = x;
    }
    for (unsigned p = 0; p < Passes; ++p)
        remainders[p] = r[p];
}

constexpr char16_t Alphabet[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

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

// Writes `count` digits of `chunk` (most significant first) ending at `end`.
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

template <class Base> void writeChunk(Limb chunk, Base base, char16_t* end, unsigned count) {
    unsigned j = 0;
    if constexpr (std::is_same_v<Base, FixedBase<10>>) {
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

template <class Base> std::u16string writeByDivision(const Magnitude& value, Base base) {
    // Largest power of the base that fits a limb: each division yields that
    // many digits at once.
    unsigned k = 1;
    Limb power = base.value;
    while (power <= LimbMax / base.value) {
        power *= base.value;
        ++k;
    }
    const Divisor div = makeDivisor(power);

    // Values a double can hold stay on the stack; only longer ones allocate.
    constexpr std::size_t StackLimbs = Magnitude::InlineLimbs;
    Limb stackWork[StackLimbs];
    Limb stackChunks[StackLimbs + 16];
    std::vector<Limb> heapWork, heapChunks;
    const std::size_t size = value.size();
    Limb* work = stackWork;
    Limb* chunks = stackChunks;
    if (size > StackLimbs) {
        heapWork.resize(size);
        heapChunks.resize(size + size / 8 + 16);
        work = heapWork.data();
        chunks = heapChunks.data();
    }
    std::copy(value.data(), value.data() + size, work);
    std::size_t chunkCount = 0;
    // The power exceeds 2^64 / 36 > 2^58, so each division takes out at least
    // 58 bits and size * 64 / 58 + 1 < size + size / 8 + 2 chunks suffice
    // (plus up to three zero chunks where four passes run at once past the top).
    std::size_t n = size;
    if (div.shift == 0) {
        constexpr unsigned Passes = 4;
        while (n >= Passes) {
            dividePassesInPlace<Passes>(work, n, div, chunks + chunkCount);
            chunkCount += Passes;
            while (n > 0 && work[n - 1] == 0)
                --n;
        }
    }
    while (n > 0) {
        chunks[chunkCount++] = divideInPlace(work, n, div);
        while (n > 0 && work[n - 1] == 0)
            --n;
    }
    // Passes that ran past the top leave zero chunks there.
    while (chunkCount > 1 && chunks[chunkCount - 1] == 0)
        --chunkCount;
    const Limb top = chunks[chunkCount - 1];
    const unsigned topDigits = digitCount(top, base);
    const std::size_t length = topDigits + k * (chunkCount - 1);
    // Digits go to a buffer first and into the string in one copy, which is
    // cheaper than filling the string with placeholders to overwrite.
    char16_t stackDigits[64 * StackLimbs + 2];
    std::vector<char16_t> heapDigits;
    char16_t* digits = stackDigits;
    if (length > std::size(stackDigits)) {
        heapDigits.resize(length);
        digits = heapDigits.data();
    }
    char16_t* end = digits + length;
    for (std::size_t c = 0; c + 1 < chunkCount; ++c, end -= k)
        writeChunk(chunks[c], base, end, k);
    writeChunk(top, base, end, topDigits);
    return std::u16string(digits, length);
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

namespace {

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

} // namespace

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

bool exceedsDoubleMax(const Magnitude& value) {
    // DBL_MAX = 2^1024 - 2^971: limb 15 holds bits 971..1023, all lower limbs are zero.
    constexpr Limb TopOfDoubleMax = LimbMax << 11;
    if (value.size() > 16)
        return true;
    if (value.size() < 16 || value[15] < TopOfDoubleMax)
        return false;
    if (value[15] > TopOfDoubleMax)
        return true;
    for (std::size_t i = 0; i < 15; ++i)
        if (value[i] != 0)
            return true;
    return false;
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
        return writeByDivision(value, FixedBase<10>{});
    default:
        return writeByDivision(value, RuntimeBase{base, planChunks(base)});
    }
}

} // namespace radixmill::engine::detail
