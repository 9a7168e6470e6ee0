// SPDX-License-Identifier: MIT
// The window driven by the keyboard alone: real key presses, never the mouse.
#include "window_fixture.h"

#include <QTest>

using radixmill::testing::WindowTest;

TEST_F(WindowTest, ConvertsTheSampleAndCopiesTheResultsByKeyboardAlone) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&openWindow()));
    dialogs.expectMessages = true;
    const struct {
        const char* control; // reached with Tab, or Shift+Tab where backwards
        Qt::KeyboardModifiers tab;
        std::vector<Qt::Key> keys;
    } steps[] = {
        {"PushButton7", Qt::ShiftModifier, {Qt::Key_Space}}, // the sample
        {"Combo1", Qt::ShiftModifier, {Qt::Key_Down}},       // "Decimal To Binary"
        {"PushButton17", {}, {Qt::Key_Return}},
        // The first row is current on arrival: Space ticks it, then the third.
        {"ListView2", {}, {Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}},
        {"PushButton5", {}, {Qt::Key_Enter}},
    };
    for (const auto& step : steps) {
        auto focused = [] { return QApplication::focusWidget(); };
        for (int i = 0; i < 20 && focused()->objectName() != step.control; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab, step.tab);
        ASSERT_EQ(focused()->objectName(), step.control);
        for (Qt::Key key : step.keys)
            QTest::keyClick(focused(), key);
    }
    EXPECT_EQ(clipboard.text, QString("123 \tDecimal To Binary\t1111011\r\n"
                                      "8000\tDecimal To Binary\t1111101000000\r\n"));
}
