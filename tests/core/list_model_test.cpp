// SPDX-License-Identifier: MIT
#include "core/list_model.h"
#include "support/doubles.h"

#include <gtest/gtest.h>

using radixmill::ListModel;
using radixmill::ListModelError;

TEST(ListModel, KeepsRowsInOrderWithTheirTexts) {
    ListModel list(true);
    list.addColumn("Number(s)");
    list.addColumn("Conversion");
    list.addColumn("Result");
    EXPECT_EQ(list.appendRow("255"), 1);
    EXPECT_EQ(list.appendRow(" 12 "), 2);
    EXPECT_EQ(list.appendRow(""), 3);
    list.setSubText(1, 1, "Decimal To Hexadecimal");
    list.setSubText(1, 2, "FF");
    list.setSubText(2, 1, "Decimal To Hexadecimal");
    EXPECT_EQ(list.entryCount(), 3);
    EXPECT_EQ(list.mainText(2), " 12 ");
    EXPECT_EQ(list.mainText(3), "");
    EXPECT_EQ(list.subText(1, 2), "FF");
    EXPECT_EQ(list.subText(2, 1), "Decimal To Hexadecimal");
    EXPECT_EQ(list.subText(2, 2), "") << "an unset sub-text reads as empty";
    EXPECT_EQ(list.textView(1, 3), u"FF");
    EXPECT_EQ(list.headerText(2), "Conversion");
}

TEST(ListModel, RemovesAndClearsRows) {
    ListModel list;
    list.addColumn("Number(s)");
    list.appendRows({"a", "b", "c"});
    list.removeRow(2);
    ASSERT_EQ(list.entryCount(), 2);
    EXPECT_EQ(list.mainText(1), "a");
    EXPECT_EQ(list.mainText(2), "c");
    list.clearRows();
    EXPECT_EQ(list.entryCount(), 0);
    EXPECT_EQ(list.columnCount(), 1) << "columns stay";
    list.appendRow("d");
    EXPECT_EQ(list.mainText(1), "d");
}

TEST(ListModel, RefusesPositionsOutsideItsRows) {
    ListModel list(true);
    list.addColumn("Number(s)");
    list.addColumn("Result");
    list.appendRow("x");
    EXPECT_THROW(list.mainText(0), ListModelError);
    EXPECT_THROW(list.mainText(2), ListModelError);
    EXPECT_THROW(list.removeRow(2), ListModelError);
    EXPECT_THROW(list.checked(0), ListModelError);
    EXPECT_THROW(list.subText(1, 2), ListModelError) << "only one sub-text column";
    EXPECT_THROW(list.setSubText(3, 1, "y"), ListModelError);
    EXPECT_THROW(list.headerText(3), ListModelError);
    try {
        list.mainText(5);
    } catch (const ListModelError& e) {
        EXPECT_STREQ(e.what(), "Index out of bounds");
    }
}

TEST(ListModel, RowsStartUncheckedAndTheUserTicksThem) {
    ListModel list(true);
    list.addColumn("Number(s)");
    list.appendRow("1");
    list.appendRow("2");
    EXPECT_FALSE(list.checked(1));
    list.setChecked(1, true);
    EXPECT_TRUE(list.checked(1));
    EXPECT_FALSE(list.checked(2));
}

TEST(ListModel, SharesRepeatedTextsWithoutMixingThemUp) {
    ListModel list(true);
    list.addColumn("Number(s)");
    list.addColumn("Conversion");
    for (int i = 0; i < 5000; ++i) {
        const int row = list.appendRow(QString::number(i));
        list.setSubText(row, 1, i < 2500 ? "Decimal To Octal" : "Octal To Binary");
    }
    list.setSubText(10, 1, "changed");
    EXPECT_EQ(list.subText(9, 1), "Decimal To Octal");
    EXPECT_EQ(list.subText(10, 1), "changed");
    EXPECT_EQ(list.subText(11, 1), "Decimal To Octal");
    EXPECT_EQ(list.subText(4999, 1), "Octal To Binary");
    EXPECT_EQ(list.mainText(4321), "4320");
    // A text longer than one storage chunk, between short ones.
    const QString huge(3'000'000, QChar('7'));
    list.appendRow(huge);
    list.appendRow("after");
    EXPECT_EQ(list.mainText(5001), huge);
    EXPECT_EQ(list.mainText(5002), "after");
}

TEST(ListModel, TracksTheCurrentRowThroughRemovals) {
    ListModel list;
    list.addColumn("Number(s)");
    list.appendRows({"a", "b", "c"});
    EXPECT_FALSE(list.currentRow());
    list.setCurrentRow(3);
    list.removeRow(1);
    EXPECT_EQ(list.currentRow(), 2) << "the current row moved up with the rest";
    list.removeRow(2);
    EXPECT_FALSE(list.currentRow()) << "the current row itself went";
    list.setCurrentRow(7);
    EXPECT_FALSE(list.currentRow()) << "no such row";
    list.setCurrentRow(1);
    list.clearRows();
    EXPECT_FALSE(list.currentRow());
}
