// SPDX-License-Identifier: MIT
// Window geometry is designed in twips (1/1440 inch); the screen's logical
// DPI turns it into pixels (15 twips per pixel at 96 DPI).
#pragma once

#include <cmath>
#include <QRect>

namespace radixmill {

struct Twips {
    double dpi = 96;

    int toPixels(double twips) const { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }
    double fromPixels(double pixels) const { return pixels * 1440.0 / dpi; }
    QRect rect(double left, double top, double width, double height) const {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    }
};

} // namespace radixmill
