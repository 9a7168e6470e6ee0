// SPDX-License-Identifier: MIT
#include "input/number_list_editing.h"
#include "support/doubles.h"

#include <gtest/gtest.h>

using namespace radixmill;
using radixmill::testing::entries;
using radixmill::testing::FakeForm;

// An empty answer adds nothing. Any other answer, including blanks, signs or letters, is appended
// exactly as typed, and no message is shown for text that is not a number.
TEST(AddNumber, AppendsTheAnswerUnchanged) {
    const struct {
        QString answer;
        std::vector<QString> after;
    } cases[] = {{"", {}}, {"  ", {"  "}}, {"-12", {"-12"}}, {"xyz!", {"xyz!"}}, {" 7 ", {" 7 "}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        FakeForm f;
        f.prompt.answers = {c.answer};
        PushButton6_Click(f.form);
        EXPECT_EQ(entries(f.listView1), c.after);
        EXPECT_EQ(f.prompt.asked, std::vector<QString>{"Enter number to add: "});
        EXPECT_TRUE(f.messages.shown.empty());
    }
}

TEST(AddNumber, CancelChangesNothing) {
    FakeForm f;
    f.addNumbers({"1"});
    PushButton6_Click(f.form); // no answer queued: Cancel
    EXPECT_EQ(entries(f.listView1), std::vector<QString>{"1"});
}

// Each click appends the same three sample values after what the list already holds, so two clicks
// give two copies.
TEST(SampleNumbers, AppendAfterWhatIsThere) {
    FakeForm f;
    f.addNumbers({"5"});
    PushButton7_Click(f.form);
    PushButton7_Click(f.form);
    EXPECT_EQ(entries(f.listView1),
              (std::vector<QString>{"5", "123", "2", "8000", "123", "2", "8000"}));
}

TEST(ClearList, EmptiesOnlyTheNumberList) {
    FakeForm f;
    f.addNumbers({"1", "2"});
    f.listView2.appendRow("r");
    // Only listView1 is emptied; listView2 keeps its row.
    PushButton1_Click(f.form);
    PushButton1_Click(f.form); // on an empty list: nothing, no message
    EXPECT_EQ(f.listView1.entryCount(), 0);
    EXPECT_EQ(f.listView2.entryCount(), 1);
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST(RemovalGestures, RemoveTheCurrentItemOfTheirOwnList) {
    FakeForm f;
    f.addNumbers({"a", "b", "c"});
    f.listView2.appendRow("r1");
    f.listView2.appendRow("r2");
    // Rows are numbered from 1: current row 2 of a, b, c is "b", which the double-click removes.
    f.listView1.setCurrentRow(2);
    ListView1_DblClick(f.form);
    EXPECT_EQ(entries(f.listView1), (std::vector<QString>{"a", "c"}));
    f.listView2.setCurrentRow(1);
    // Delete removes the current row whatever the shift state (Ctrl here, Shift further down),
    // while Backspace does nothing.
    ListView2_KeyDown(f.form, DeleteKeyCode, 2 /* Ctrl */);
    EXPECT_EQ(entries(f.listView2), std::vector<QString>{"r2"});
    EXPECT_EQ(entries(f.listView1), (std::vector<QString>{"a", "c"})) << "the other list stays";
    f.listView1.setCurrentRow(1);
    ListView1_KeyDown(f.form, 8 /* Backspace */, 0);
    EXPECT_EQ(f.listView1.entryCount(), 2) << "only Delete removes";
    ListView1_KeyDown(f.form, DeleteKeyCode, 1 /* Shift */);
    EXPECT_EQ(entries(f.listView1), std::vector<QString>{"c"});
}

// On empty lists, and with a row present but none made current, double-click and Delete leave
// everything as it was and show no message.
TEST(RemovalGestures, DoNothingWithoutACurrentItem) {
    FakeForm f;
    ListView1_DblClick(f.form);
    ListView2_DblClick(f.form);
    ListView1_KeyDown(f.form, DeleteKeyCode, 0);
    f.addNumbers({"a"});
    ListView1_DblClick(f.form);
    EXPECT_EQ(f.listView1.entryCount(), 1);
    EXPECT_TRUE(f.messages.shown.empty());
}
