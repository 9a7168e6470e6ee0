// SPDX-License-Identifier: MIT
#include "core/error_report.h"
#include "support/doubles.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace radixmill;
using radixmill::testing::FakeMessageBoxes;

TEST(ApplicationErrorReport, IsBuiltByteForByte) {
    // The expected text is the error, "\r\n", the fixed program prefix with the handler name and "
    // at line " and the number, then "\r\r", a request and SupportAddress. It is compared whole,
    // so any change of spacing or line breaks fails.
    const QString text = ApplicationErrorText("PushButton6_Click", 104, "Overflow");
    EXPECT_EQ(text, QStringLiteral("Overflow\r\nin Radixmill11/7/2013.Form1.PushButton6_Click at "
                                   "line 104\r\rPlease email screenshot of this message to ") +
                        SupportAddress);
    // The fake records each box's title, icon and text in shown instead of displaying it.
    FakeMessageBoxes boxes;
    ReportApplicationError(boxes, "PushButton2_Click", 100, "Index out of bounds");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Application Error");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Index out of bounds\r\nin Radixmill11/7/2013.Form1."
                                               "PushButton2_Click at line 100\r\r"));
}

// A step that throws is reported with the handler's name and that step's line, and the steps after
// it still run: 100 and 104 run while 102 is reported.
TEST(GuardedHandler, ReportsAFailingStepAndCarriesOn) {
    FakeMessageBoxes boxes;
    GuardedHandler guard(boxes, "PushButton1_Click");
    std::vector<int> ran;
    guard.step(100, [&] { ran.push_back(100); });
    guard.step(102, [&] { throw std::runtime_error("Disk full"); });
    guard.step(104, [&] { ran.push_back(104); });
    EXPECT_EQ(ran, (std::vector<int>{100, 104}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Disk full\r\n"));
    EXPECT_TRUE(boxes.shown[0].text.contains("PushButton1_Click at line 102\r\r"));
}

TEST(GuardedHandler, AFailingTestEntersABlockButSkipsAOneLineAction) {
    // A block's failing test counts as passed; a one-line conditional's
    // failing test does not take the line's action (the handler goes on with
    // the step after the line).
    const struct {
        bool block;
        int outcome; // 0 false, 1 true, 2 throws
        bool answer;
        bool reported;
    } cases[] = {
        {true, 2, true, true},   {true, 0, false, false},  {true, 1, true, false},
        {false, 2, false, true}, {false, 0, false, false}, {false, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "block " << c.block << ", outcome " << c.outcome);
        FakeMessageBoxes boxes;
        GuardedHandler guard(boxes, "PushButton3_Click");
        auto condition = [&]() -> bool {
            if (c.outcome == 2)
                throw std::runtime_error("x");
            return c.outcome == 1;
        };
        // When the condition throws, testBlock answers true, so the block is entered, and testLine
        // answers false. Both report the throw once. A condition that does not throw is answered
        // as it is, with nothing shown.
        const bool answer =
            c.block ? guard.testBlock(110, condition) : guard.testLine(110, condition);
        EXPECT_EQ(answer, c.answer) << c.block << c.outcome;
        ASSERT_EQ(boxes.shown.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            // The report carries the line given to testBlock or testLine.
            EXPECT_TRUE(boxes.shown[0].text.contains("at line 110\r"));
        }
    }
}

TEST(GuardedHandler, DescribesEveryKindOfError) {
    FakeMessageBoxes boxes;
    GuardedHandler guard(boxes, "H");
    // A thrown int, which is not a std::exception, is described as "Unexpected error".
    // std::bad_alloc is described as "Out of memory".
    guard.step(100, [] { throw 42; });
    guard.step(102, [] { throw std::bad_alloc(); });
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Unexpected error\r\n"));
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Out of memory\r\n"));
}
