// SPDX-License-Identifier: MIT
#include "engine/magnitude.h"

namespace radixmill::engine::detail {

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

} // namespace radixmill::engine::detail
