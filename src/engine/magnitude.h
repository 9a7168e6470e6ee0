// SPDX-License-Identifier: MIT
// Unsigned whole numbers held as little-endian 64-bit limbs: the engine's
// internal working form. Not part of the engine's public interface. Reading
// digits lives in digit_reading.cpp, writing them in digit_writing.cpp (over
// the division kernel of limb_division.h), the range test in magnitude.cpp;
// values below 2^128 take the short road of small_values.h instead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace radixmill::engine::detail {

using Limb = std::uint64_t;
inline constexpr Limb LimbMax = ~Limb{0};
// GCC and Clang extension: a 64 x 64 -> 128-bit product in one instruction.
__extension__ typedef unsigned __int128 Wide;

// Limbs of a value, least significant first, with no zero limb on top (zero
// has no limbs). Values up to 17 limbs (every value a double can reach) live
// inline, so the common conversion never touches the heap.
class Magnitude {
  public:
    static constexpr std::size_t InlineLimbs = 17;

    std::size_t size() const { return size_; }
    bool isZero() const { return size_ == 0; }
    Limb* data() { return onHeap_ ? heap_.data() : inline_; }
    const Limb* data() const { return onHeap_ ? heap_.data() : inline_; }
    Limb operator[](std::size_t i) const { return data()[i]; }

    void clear() {
        size_ = 0;
        heap_.clear();
        onHeap_ = false;
    }
    void pushTop(Limb limb) {
        if (!onHeap_ && size_ < InlineLimbs) {
            inline_[size_++] = limb;
            return;
        }
        if (!onHeap_) {
            heap_.assign(inline_, inline_ + size_);
            onHeap_ = true;
        }
        heap_.push_back(limb);
        ++size_;
    }
    // Makes the value `count` zero limbs, ready to be written through data().
    Limb* zeroed(std::size_t count) {
        clear();
        if (count > InlineLimbs) {
            heap_.assign(count, 0);
            onHeap_ = true;
        } else {
            std::fill(inline_, inline_ + count, Limb{0});
        }
        size_ = count;
        return data();
    }
    // Drops zero limbs from the top.
    void trim() {
        const Limb* d = data();
        while (size_ > 0 && d[size_ - 1] == 0)
            --size_;
        if (onHeap_)
            heap_.resize(size_);
    }

  private:
    Limb inline_[InlineLimbs]; // only the first size_ limbs are ever read
    std::vector<Limb> heap_;
    std::size_t size_ = 0;
    bool onHeap_ = false;
};

// No limit on the number of limbs.
inline constexpr std::size_t Unbounded = static_cast<std::size_t>(-1);

// Limbs needed for any value up to the largest finite double (< 2^1024),
// plus one so that a larger value is seen before it is cut off.
inline constexpr std::size_t DoubleRangeLimbs = 17;

// A base read from its decimal text. Every base the program uses fits one
// limb (`small`); longer texts keep their value in `big`, and values beyond
// `capacity` limbs come back with `tooLarge` set.
struct BaseValue {
    bool isSmall = true;
    Limb small = 0;
    Magnitude big;
    bool tooLarge = false;
};
// The text must hold decimal digits only.
BaseValue readBase(std::u16string_view text, std::size_t capacity);

// The value of Σ digit × base^position over the characters of `text` (digit
// values of the lenient alphabet; digits at or above the base count as they
// are). Returns false when the value needs more than `capacity` limbs; the
// result is then incomplete and must not be used.
bool accumulate(std::u16string_view text, const BaseValue& base, std::size_t capacity,
                Magnitude& out);

// True when the value is above the largest finite double, (2^53 - 1) * 2^971.
bool exceedsDoubleMax(const Magnitude& value);

// The digits of a non-zero value in base 2 to 36, upper case, no leading zeros.
std::u16string writeDigits(const Magnitude& value, unsigned base);

// A base as a conversion reads it: a non-empty text of decimal digits
// (TypeMismatchError otherwise), then as readBase().
BaseValue readDecimalBase(std::u16string_view text, std::size_t capacity);

// The value written in the base `targetBase` names, as a conversion writes
// it: OverflowError beyond the largest finite double, "0" for zero, and the
// target base's own errors for any other value.
std::u16string writeInRange(const Magnitude& value, std::u16string_view targetBase);

} // namespace radixmill::engine::detail
