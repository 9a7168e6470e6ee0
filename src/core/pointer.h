// SPDX-License-Identifier: MIT
// Pointer feedback of the main window: one setting (default, busy, or the
// custom hand) that long operations and pointer movement change, and the
// placement of a window in the middle of the screen.
#pragma once

#include <functional>

namespace radixmill {

enum class PointerShape { Default, Busy, Custom };

class Pointer {
  public:
    virtual ~Pointer() = default;
    virtual PointerShape shape() const = 0;
    virtual void setShape(PointerShape shape) = 0;
};

// The setting itself; whoever shows it (the window's cursor) listens.
class PointerSetting : public Pointer {
  public:
    PointerShape shape() const override { return shape_; }
    void setShape(PointerShape shape) override;
    void onChange(std::function<void(PointerShape)> listener) { listener_ = std::move(listener); }

  private:
    PointerShape shape_ = PointerShape::Default;
    std::function<void(PointerShape)> listener_;
};

// Where the pointer moved, as far as the hover rules care.
enum class HoverArea {
    PushButton,           // any push button but "Save Results As Excel File"
    SaveAsExcelButton,    // "Save Results As Excel File"
    BackgroundListOrFrame // the window background, either list, the frame
};

// Buttons show the hand; the background, the lists and the frame show the
// default pointer; a busy pointer stays, except over "Save Results As Excel
// File", which always shows the hand.
void ApplyHoverRule(Pointer& pointer, HoverArea area);

// A window that can be placed, measured in twips (outer size).
class PlaceableWindow {
  public:
    virtual ~PlaceableWindow() = default;
    virtual double widthTwips() const = 0;
    virtual double heightTwips() const = 0;
    virtual void setLeftTwips(double left) = 0;
    virtual void setTopTwips(double top) = 0;
};

// Centres the window on the whole screen (not the work area), left first.
// The halves are exact: a fractional twip is passed on unrounded.
void CenterForm(PlaceableWindow& window, double screenWidthTwips, double screenHeightTwips);

} // namespace radixmill
