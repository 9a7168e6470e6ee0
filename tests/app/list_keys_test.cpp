// SPDX-License-Identifier: MIT
// Both lists keyed and drawn as list views, through real key and mouse
// events on the real window.
#include "settings/number_list_setting.h"
#include "support/doubles.h"
#include "window_fixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace radixmill;
using namespace radixmill::testing;

namespace {

QColor pixelOf(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

QPoint cellPoint(QTableView* view, int row, int column, int fromRight = 4) {
    const QRect cell = view->visualRect(view->model()->index(row, column));
    return {cell.right() - fromRight, cell.center().y()};
}

} // namespace

TEST_F(WindowTest, ListKeysMoveByRowAndAlwaysBringTheTargetIntoView) {
    QString many;
    for (int i = 1; i <= 300; ++i)
        many += QString::number(i) + ';';
    WriteSetting(settings, ZipCodesKey, many);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&openWindow()));
    dialogs.expectMessages = true;
    control<QPushButton>("PushButton17")->click();
    for (const char* name : {"ListView1", "ListView2"}) {
        QTableView* view = listShowing(name, 300);
        view->setFocus();
        // The second of each pair finds its row current already, scrolled away.
        for (const Qt::Key key : {Qt::Key_End, Qt::Key_End, Qt::Key_Home, Qt::Key_Home}) {
            const bool ctrl = view->currentIndex().row() == (key == Qt::Key_End ? 299 : 0);
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
            QTest::keyClick(view, key, ctrl ? Qt::ControlModifier : Qt::NoModifier);
            const QModelIndex current = view->currentIndex();
            EXPECT_EQ(current, view->model()->index(key == Qt::Key_End ? 299 : 0, 0)) << name;
            EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(current))) << name;
        }
        // Left and Right scroll a widened column; the current item stays a row.
        view->setColumnWidth(0, 3 * view->viewport()->width());
        QApplication::processEvents(); // the scroll bar follows
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(view, 3, 0, 40));
        QTest::keyClick(view, Qt::Key_Right);
        EXPECT_GT(view->horizontalScrollBar()->value(), 0) << name;
        EXPECT_EQ(view->currentIndex(), view->model()->index(3, 0)) << name;
        QTest::keyClick(view, Qt::Key_Left);
        EXPECT_EQ(view->horizontalScrollBar()->value(), 0) << name;
    }
    // A click in the last column of the results table makes its row current.
    QTableView* results = control<QTableView>("ListView2");
    results->setColumnWidth(0, 50);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, cellPoint(results, 2, 2));
    EXPECT_EQ(results->currentIndex(), results->model()->index(2, 0));
}

TEST_F(WindowTest, DeleteLeavesTheNextEntryCurrentAndTheNumberListSelectsOne) {
    WriteSetting(settings, ZipCodesKey, "a;b;c;d;e;");
    MainWindow& w = openWindow();
    QTableView* view = listShowing("ListView1", 5);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(view, 1, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Delete); // walks down, as in a file manager
    EXPECT_EQ(entries(w.form().listView1), (std::vector<QString>{"a", "d", "e"}));
    EXPECT_EQ(w.form().listView1.currentRow(), std::optional<int>(2));
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Delete); // the last: the new last one
    EXPECT_EQ(w.form().listView1.currentRow(), std::optional<int>(2));
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1) << "one entry at a time";
}

TEST_F(WindowTest, OnlyTheFocusedListShowsItsSelectionFullyAndItsRowFramed) {
    WriteSetting(settings, ZipCodesKey, "1;2;");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&openWindow()));
    dialogs.expectMessages = true;
    control<QPushButton>("PushButton17")->click();
    QTableView* lists[] = {listShowing("ListView1", 2), listShowing("ListView2", 2)};
    for (QTableView* view : lists)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(view, 0, 0));
    // ListView2 has the focus now.
    const QColor focused = pixelOf(lists[1]->viewport(), cellPoint(lists[1], 0, 0));
    const QColor unfocused = pixelOf(lists[0]->viewport(), cellPoint(lists[0], 0, 0));
    EXPECT_GT(std::abs(focused.lightness() - unfocused.lightness()), 40) << "dimmed";
    EXPECT_NE(unfocused, lists[0]->palette().color(QPalette::Base)) << "still shown";

    // Reached by keyboard, the current row is framed across every column.
    lists[1]->clearSelection();
    QTest::keyClick(control("PushButton6"), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(control("ListView1"), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), lists[1]);
    const QColor framed = pixelOf(lists[1]->viewport(), cellPoint(lists[1], 0, 2));
    EXPECT_NE(framed, pixelOf(lists[1]->viewport(), cellPoint(lists[1], 1, 2)));

    // The header strip runs on past the last column like a blank column.
    QHeaderView* header = lists[1]->horizontalHeader();
    const QImage strip = header->grab().toImage();
    const int end = header->sectionViewportPosition(2) + header->sectionSize(2);
    ASSERT_LT(end + 20, strip.width());
    for (int y = 0; y < strip.height(); ++y)
        EXPECT_EQ(strip.pixelColor(strip.width() - 10, y), strip.pixelColor(end - 10, y)) << y;
}
