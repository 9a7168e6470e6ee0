// SPDX-License-Identifier: MIT
#include "core/pointer.h"

namespace radixmill {

// The listener hears every call, even one that repeats the current shape.
void PointerSetting::setShape(PointerShape shape) {
    shape_ = shape;
    if (listener_)
        listener_(shape);
}

// Only the Save As Excel button replaces a busy pointer; elsewhere a busy pointer stays.
void ApplyHoverRule(Pointer& pointer, HoverArea area) {
    switch (area) {
    case HoverArea::SaveAsExcelButton:
        pointer.setShape(PointerShape::Custom);
        break;
    case HoverArea::PushButton:
        if (pointer.shape() != PointerShape::Busy)
            pointer.setShape(PointerShape::Custom);
        break;
    case HoverArea::BackgroundListOrFrame:
        if (pointer.shape() != PointerShape::Busy)
            pointer.setShape(PointerShape::Default);
        break;
    }
}

// Example: a 19200-twip screen and a 9600-twip window give a left of 4800. A window wider than the
// screen gets a negative left.
void CenterForm(PlaceableWindow& window, double screenWidthTwips, double screenHeightTwips) {
    window.setLeftTwips((screenWidthTwips - window.widthTwips()) / 2);
    window.setTopTwips((screenHeightTwips - window.heightTwips()) / 2);
}

} // namespace radixmill
