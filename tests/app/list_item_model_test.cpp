// SPDX-License-Identifier: MIT
// The item model a list's view reads, checked by Qt's own model tester while
// the list changes under it: rows the view was told of and rows not yet told.
#include "app/list_item_model.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QTest>

using radixmill::ListItemModel;
using radixmill::ListModel;

TEST(ListItemModel, FollowsTheListAndTellsAppendedRowsWhenEventsRun) {
    ListModel list(true);
    ListItemModel items(list);
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.addColumn("Number(s)");
    list.addColumn("Result");
    items.setUpdateInterval(std::chrono::hours(1));
    int told = 0;
    QObject::connect(&items, &QAbstractItemModel::rowsInserted, [&] { ++told; });

    list.appendRows(std::vector<QString>{"a", "b", "c"});
    EXPECT_EQ(items.rowCount(), 0) << "not before events run";
    EXPECT_TRUE(QTest::qWaitFor([&] { return items.rowCount() == 3; }, 2000));
    list.appendRow("d");
    list.appendRow("e");
    QTest::qWait(20);
    EXPECT_EQ(items.rowCount(), 3) << "not again within the interval";
    list.removeRow(5);               // not told yet: the view keeps its rows
    list.setSubText(4, 1, "untold"); // nothing for the view
    list.removeRow(2);               // told: the view loses it
    list.setChecked(1, 3, true);
    EXPECT_EQ(items.rowCount(), 2);
    EXPECT_EQ(items.data(items.index(1, 0), Qt::DisplayRole).toString(), "c");
    EXPECT_EQ(items.data(items.index(1, 0), Qt::CheckStateRole), QVariant(Qt::Checked));
    items.showAppendedRows();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(items.data(items.index(2, 1), Qt::DisplayRole).toString(), "untold");
    list.clearRows();
    EXPECT_EQ(items.rowCount(), 0);
    list.appendRow("f");
    EXPECT_TRUE(QTest::qWaitFor([&] { return items.rowCount() == 1; }, 2000))
        << "an emptied list shows its next rows when events next run";
}
