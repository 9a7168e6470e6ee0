// SPDX-License-Identifier: MIT
#include "core/pointer.h"

#include <gtest/gtest.h>

using namespace radixmill;

TEST(HoverRules, FollowTheTable) {
    using enum PointerShape;
    // Each case gives the shape before, the area hovered and the shape expected. Busy holds over a
    // push button and the background, but the Save as Excel button replaces it with Custom.
    const struct {
        PointerShape before;
        HoverArea area;
        PointerShape after;
    } cases[] = {
        {Default, HoverArea::PushButton, Custom},
        {Custom, HoverArea::PushButton, Custom},
        {Busy, HoverArea::PushButton, Busy},
        {Default, HoverArea::SaveAsExcelButton, Custom},
        {Busy, HoverArea::SaveAsExcelButton, Custom},
        {Custom, HoverArea::BackgroundListOrFrame, Default},
        {Default, HoverArea::BackgroundListOrFrame, Default},
        {Busy, HoverArea::BackgroundListOrFrame, Busy},
    };
    for (const auto& c : cases) {
        PointerSetting pointer;
        pointer.setShape(c.before);
        ApplyHoverRule(pointer, c.area);
        EXPECT_EQ(pointer.shape(), c.after)
            << static_cast<int>(c.before) << " over " << static_cast<int>(c.area);
    }
}

// Once the save button has replaced Busy, the pointer follows the idle rules: Default over the
// background, Custom over a push button.
TEST(HoverRules, BusyOnceReplacedFollowsTheIdleRules) {
    PointerSetting pointer;
    pointer.setShape(PointerShape::Busy);
    ApplyHoverRule(pointer, HoverArea::SaveAsExcelButton);
    ApplyHoverRule(pointer, HoverArea::BackgroundListOrFrame);
    EXPECT_EQ(pointer.shape(), PointerShape::Default);
    ApplyHoverRule(pointer, HoverArea::PushButton);
    EXPECT_EQ(pointer.shape(), PointerShape::Custom);
}

namespace {
// The fake records each move as ('L' or 'T', value), so both the order and the values of the calls
// can be compared.
struct FakeWindow : PlaceableWindow {
    double width, height;
    std::vector<std::pair<char, double>> moves;
    FakeWindow(double w, double h) : width(w), height(h) {}
    double widthTwips() const override { return width; }
    double heightTwips() const override { return height; }
    void setLeftTwips(double left) override { moves.emplace_back('L', left); }
    void setTopTwips(double top) override { moves.emplace_back('T', top); }
};
} // namespace

TEST(CenterForm, CentresExactlyLeftFirst) {
    FakeWindow window(8130, 9885);
    // Left is (28800 − 8130) / 2 = 10335 and top is (16201 − 9885) / 2 = 3158, and they are set
    // left first.
    CenterForm(window, 28800, 16201);
    ASSERT_EQ(window.moves.size(), 2u);
    EXPECT_EQ(window.moves[0], std::make_pair('L', 10335.0));
    EXPECT_EQ(window.moves[1], std::make_pair('T', 3158.0));

    FakeWindow odd(901, 20000); // larger than the screen, odd width
    // (1000 − 901) / 2 = 49.5 keeps its half. (10000 − 20000) / 2 = −5000 places the window above
    // the screen's top.
    CenterForm(odd, 1000, 10000);
    EXPECT_EQ(odd.moves[0].second, 49.5);
    EXPECT_EQ(odd.moves[1].second, -5000.0);
}
