// SPDX-License-Identifier: MIT
// Möller–Granlund division of limbs by one normalised limb, with a
// precomputed reciprocal instead of a hardware divide; several passes run
// interleaved when the divisor needs no shift.
#include "engine/limb_division.h"

#include <bit>

namespace radixmill::engine::detail {

Divisor makeDivisor(Limb divisor) {
    Divisor r{};
    r.shift = std::countl_zero(divisor);
    r.d = divisor << r.shift;
    r.v = static_cast<Limb>(((static_cast<Wide>(~r.d) << 64) | LimbMax) / r.d);
    return r;
}

namespace {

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

} // namespace

std::size_t divideIntoChunks(Limb* work, std::size_t n, const Divisor& div, Limb* chunks) {
    std::size_t count = 0;
    if (div.shift == 0) {
        constexpr unsigned Passes = 4;
        while (n >= Passes) {
            dividePassesInPlace<Passes>(work, n, div, chunks + count);
            count += Passes;
            while (n > 0 && work[n - 1] == 0)
                --n;
        }
    }
    while (n > 0) {
        chunks[count++] = divideInPlace(work, n, div);
        while (n > 0 && work[n - 1] == 0)
            --n;
    }
    // Passes that ran past the top leave zero chunks there.
    while (count > 1 && chunks[count - 1] == 0)
        --count;
    return count;
}

} // namespace radixmill::engine::detail
