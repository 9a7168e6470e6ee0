// SPDX-License-Identifier: MIT
#include "engine/digits.h"

#include "engine/errors.h"

namespace radixmill::engine::modNumberSystem {

double MinimalBase(std::u16string& numberText) {
    // An empty text becomes "0" in the caller's variable, so its minimal base is 1.
    if (numberText.empty())
        numberText = u"0";
    if (numberText.size() > MaxTextLength)
        throw OverflowError();
    // Characters outside the alphabet read as 0, so "Z9" gives 35 + 1 = 36 and "?!" gives 1.
    unsigned largest = 0;
    for (char16_t c : numberText) {
        unsigned d = digitOf(c);
        if (d > largest)
            largest = d;
    }
    return static_cast<double>(largest) + 1;
}

} // namespace radixmill::engine::modNumberSystem
