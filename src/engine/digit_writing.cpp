// SPDX-License-Identifier: MIT
// Writing a whole number's digits: whole limbs at a time for the
// power-of-two bases, and for the others chunked division by the largest
// power of the base that fits a limb (the kernels are in chunk_writing.h).
#include "engine/chunk_writing.h"
#include "engine/limb_division.h"
#include "engine/magnitude.h"

#include <algorithm>
#include <vector>

namespace radixmill::engine::detail {

namespace {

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
// Binary digits of every limb, and one more for a straddling digit.
constexpr std::size_t StackDigits = 64 * StackLimbs + 1;

template <unsigned Bits> std::u16string writeInPowerOfTwo(const Magnitude& value) {
    const std::size_t room = 64 * value.size() + 1;
    Scratch<char16_t, StackDigits> digits(room);
    char16_t* const end = digits.data() + room;
    const Limb* d = value.data();
    const std::size_t n = value.size();
    return std::u16string(writePowerOfTwo<Bits>(d, n, bitLengthOf(d, n), end), end);
}

// The digits of division chunks (least significant first): every chunk but
// the top one gives exactly wordDigits digits, leading zeros included.
template <class Base> std::u16string writeChunks(const Limb* chunks, std::size_t count, Base base) {
    const unsigned k = base.wordDigits;
    const Limb top = chunks[count - 1];
    const unsigned topDigits = digitCount(top, base);
    const std::size_t length = topDigits + k * (count - 1);
    // Digits go to a buffer first and into the string in one copy, which is
    // cheaper than filling the string with placeholders to overwrite.
    Scratch<char16_t, StackDigits> digits(length);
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

} // namespace

std::u16string writeDigits(const Magnitude& value, unsigned base) {
    if (value.isZero())
        return u"0";
    switch (base) {
    case 2:
        return writeInPowerOfTwo<1>(value);
    case 4:
        return writeInPowerOfTwo<2>(value);
    case 8:
        return writeInPowerOfTwo<3>(value);
    case 16:
        return writeInPowerOfTwo<4>(value);
    case 32:
        return writeInPowerOfTwo<5>(value);
    case 10:
        return writeByDivision(value, FixedOutputBase<10>{});
    default:
        return writeByDivision(value, RuntimeOutputBase(base));
    }
}

} // namespace radixmill::engine::detail
