// SPDX-License-Identifier: MIT
#include "core/list_view.h"
#include "support/doubles.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>

using radixmill::ListView;
using radixmill::ListViewError;

TEST(ListView, KeepsRowsInOrderWithTheirTexts) {
    ListView list(true);
    // The tester checks the model's signals and indexes after each change and stops the test on
    // the first inconsistency.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.addColumn("Number(s)");
    list.addColumn("Conversion");
    list.addColumn("Result");
    EXPECT_EQ(list.appendRow("255"), 1);
    EXPECT_EQ(list.appendRow(" 12 "), 2);
    EXPECT_EQ(list.appendRow(""), 3);
    list.setSubText(1, 1, "Decimal To Hexadecimal");
    list.setSubText(1, 2, "FF");
    list.setSubText(2, 1, "Decimal To Hexadecimal");
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.mainText(2), " 12 ");
    EXPECT_EQ(list.mainText(3), "");
    EXPECT_EQ(list.subText(1, 2), "FF");
    EXPECT_EQ(list.subText(2, 1), "Decimal To Hexadecimal");
    EXPECT_EQ(list.subText(2, 2), "") << "an unset sub-text reads as empty";
    // Model indexes count from 0, so index(0, 2) is row 1's third column, set above as sub-text 2.
    EXPECT_EQ(list.data(list.index(0, 2), Qt::DisplayRole).toString(), "FF");
    EXPECT_EQ(list.headerText(2), "Conversion");
}

TEST(ListView, RemovesAndClearsRows) {
    ListView list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.addColumn("Number(s)");
    list.appendRows({"a", "b", "c"});
    list.removeRow(2);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.mainText(1), "a");
    EXPECT_EQ(list.mainText(2), "c");
    list.clearRows();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.columnCount(), 1) << "columns stay";
    list.appendRow("d");
    EXPECT_EQ(list.mainText(1), "d");
}

TEST(ListView, RefusesPositionsOutsideItsRows) {
    ListView list(true);
    list.addColumn("Number(s)");
    list.addColumn("Result");
    list.appendRow("x");
    EXPECT_THROW(list.mainText(0), ListViewError);
    EXPECT_THROW(list.mainText(2), ListViewError);
    EXPECT_THROW(list.removeRow(2), ListViewError);
    EXPECT_THROW(list.checked(0), ListViewError);
    // Two columns leave a single sub-text column.
    EXPECT_THROW(list.subText(1, 2), ListViewError) << "only one sub-text column";
    EXPECT_THROW(list.setSubText(3, 1, "y"), ListViewError);
    EXPECT_THROW(list.headerText(3), ListViewError);
    try {
        list.mainText(5);
    } catch (const ListViewError& e) {
        EXPECT_STREQ(e.what(), "Index out of bounds");
    }
}

TEST(ListView, RowsStartUncheckedAndTheUserTicksThem) {
    ListView list(true);
    list.addColumn("Number(s)");
    list.appendRow("1");
    list.appendRow("2");
    EXPECT_FALSE(list.checked(1));
    const QModelIndex first = list.index(0, 0);
    EXPECT_TRUE(list.flags(first) & Qt::ItemIsUserCheckable);
    // Ticking through CheckStateRole is what checked(1) reports afterwards.
    EXPECT_TRUE(list.setData(first, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(list.checked(1));
    EXPECT_FALSE(list.checked(2));
    EXPECT_EQ(list.data(first, Qt::CheckStateRole).toInt(), Qt::Checked);

    ListView numbers; // the number list shows no check boxes
    numbers.addColumn("Number(s)");
    numbers.appendRow("1");
    EXPECT_FALSE(numbers.flags(numbers.index(0, 0)) & Qt::ItemIsUserCheckable);
    // Without checkable rows, setData refuses the check state and returns false.
    EXPECT_FALSE(numbers.setData(numbers.index(0, 0), Qt::Checked, Qt::CheckStateRole));
}

TEST(ListView, SharesRepeatedTextsWithoutMixingThemUp) {
    ListView list(true);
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

TEST(ListView, TracksTheCurrentRowThroughRemovals) {
    ListView list;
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

TEST(ListView, TellsAViewOfAppendedRowsOncePerIntervalAndBeforeAnyOtherChange) {
    int argc = 1;
    char name[] = "core_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv); // the interval's timer
    ListView list(true);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.addColumn("Number(s)");
    // With an hour's interval no timer fires here. Only an append after a quiet interval is
    // announced at once.
    list.setViewUpdateInterval(std::chrono::hours(1));
    int told = 0;
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, [&] { ++told; });
    const QModelIndex root;

    list.appendRow("a"); // after a quiet interval: at once
    list.appendRows(std::vector<QString>{"b", "c"});
    list.appendRow("d");
    // "a" is announced at once, while b, c and d are held back, so rowsInserted has fired once.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(list.rowCount(root), 1) << "the view counts what it was told";
    EXPECT_EQ(list.rowCount(), 4) << "handlers read every row";
    list.setChecked(3, true);
    list.removeRow(2); // the view is told of the rest first
    // The held-back rows are announced as a second insertion before the removal. "c", ticked as
    // row 3, is row 2 afterwards, which is view index 1 with its check kept.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(list.rowCount(root), 3);
    EXPECT_EQ(list.data(list.index(1, 0), Qt::CheckStateRole), QVariant(Qt::Checked));
    list.appendRow("e");
    EXPECT_EQ(list.data(list.index(3, 0), Qt::DisplayRole).toString(), "e")
        << "asking for its index tells the view of the row";
    EXPECT_EQ(list.rowCount(root), 4);
    list.appendRow("f");
    // Clearing removes "f" along with the rest, whether it was announced or not.
    list.clearRows();
    EXPECT_EQ(list.rowCount(root), 0);
    list.setViewUpdateInterval(std::chrono::milliseconds(1));
    list.appendRow("g");
    list.appendRow("h");
    // qWaitFor runs the event loop for up to 2000 ms, so the 1 ms timer can announce the rows
    // still held back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.rowCount(root) == 2; }, 2000))
        << "the rest follows when the interval ends";
}
