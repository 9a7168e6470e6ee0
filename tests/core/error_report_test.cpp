#include "core/error_report.h"
#include "support/doubles.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace radixmill;
using radixmill::testing::FakeMessageBoxes;

TEST(ApplicationErrorReport, IsBuiltByteForByte) {
    const QString text = ApplicationErrorText("PushButton6_Click", 104, "Overflow");
    EXPECT_EQ(text, QStringLiteral("Overflow\r\nin Radixmill11/7/2013.Form1.PushButton6_Click at "
                                   "line 104\r\rPlease email screenshot of this message to ") +
                        SupportAddress);
    FakeMessageBoxes boxes;
    ReportApplicationError(boxes, "PushButton2_Click", 100, "Index out of bounds");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Application Error");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Index out of bounds\r\nin Radixmill11/7/2013.Form1."
                                               "PushButton2_Click at line 100\r\r"));
}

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

TEST(GuardedHandler, EntersTheBlockOfAFailingTest) {
    FakeMessageBoxes boxes;
    GuardedHandler guard(boxes, "PushButton3_Click");
    EXPECT_TRUE(guard.test(110, [&]() -> bool { throw std::runtime_error("x"); }));
    EXPECT_FALSE(guard.test(112, [] { return false; }));
    EXPECT_TRUE(guard.test(114, [] { return true; }));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("at line 110\r"));
}

TEST(GuardedHandler, DescribesEveryKindOfError) {
    FakeMessageBoxes boxes;
    GuardedHandler guard(boxes, "H");
    guard.step(100, [] { throw 42; });
    guard.step(102, [] { throw std::bad_alloc(); });
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Unexpected error\r\n"));
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Out of memory\r\n"));
}
