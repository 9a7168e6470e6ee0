// SPDX-License-Identifier: MIT
// The numbers the window benchmarks convert: decimal texts of 1 to 20
// digits (or all of `digits` digits), the same on every run.
#pragma once

#include <QString>
#include <random>
#include <vector>

inline std::vector<QString> randomNumbers(int count, int digits = 0) {
    std::mt19937_64 rng(7);
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QString s;
        const int length = digits > 0 ? digits : 1 + static_cast<int>(rng() % 20);
        for (int d = 0; d < length; ++d)
            s += QChar((d == 0 && digits > 0 ? '1' : '0') +
                       static_cast<int>(rng() % (d == 0 && digits > 0 ? 9 : 10)));
        texts.push_back(s);
    }
    return texts;
}
