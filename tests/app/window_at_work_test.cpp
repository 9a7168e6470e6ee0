// SPDX-License-Identifier: MIT
// The window while it works: ticking many result rows at once, handlers that
// run in a run's pauses, closing in the middle of a run, and the width of a
// message box. Real mouse and key events on the real controls.
#include "settings/number_list_setting.h"
#include "window_fixture.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>

using namespace radixmill;
using radixmill::testing::WindowTest;

namespace {

// "1;2;...;count;"
QString numbersUpTo(int count) {
    QString value;
    for (int i = 1; i <= count; ++i)
        value += QString::number(i) + QLatin1Char(';');
    return value;
}

QPoint centreOf(QTableView* view, int row, int column) {
    // Rows are counted from 1 here, as in ListModel, while model indexes count from 0.
    return view->visualRect(view->model()->index(row - 1, column)).center();
}

// Where the check box of a row sits in its first cell.
QPoint checkBoxOf(QTableView* view, int row) {
    const QRect cell = view->visualRect(view->model()->index(row - 1, 0));
    const QStyle* style = view->style();
    // The indicator starts after the focus-frame margin plus one pixel; adding half its width aims
    // at its middle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
    return {cell.left() + margin + indicator / 2, cell.center().y()};
}

// A double-click as the platform delivers it: a click, then a press that
// comes with the double-click event, then the release.
void doubleClick(QWidget* widget, QPoint at) {
    // The click and press before the double-click event reproduce the platform's order, which a
    // lone double-click event would skip.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(widget, &twice);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Returns the 1-based numbers of the ticked rows, in ascending order.
std::vector<int> tickedRows(const ListModel& table) {
    std::vector<int> rows;
    for (int r = 1; r <= table.entryCount(); ++r)
        if (table.checked(r))
            rows.push_back(r);
    return rows;
}

} // namespace

// PushButton17 converts the five numbers into five unticked result rows. Space then ticks or
// unticks the whole selection, while a click on a check box changes only its own row.
TEST_F(WindowTest, SpaceTicksTheSelectedResultRowsAndACheckBoxItsOwnRow) {
    WriteSetting(settings, ZipCodesKey, numbersUpTo(5));
    MainWindow& w = openWindow();
    dialogs.expectMessages = true;
    QTest::mouseClick(control<QPushButton>("PushButton17"), Qt::LeftButton);
    const ListModel& results = w.form().listView2;
    ASSERT_EQ(results.entryCount(), 5);
    EXPECT_EQ(tickedRows(results), std::vector<int>{}) << "rows come unticked";

    auto* view = listShowing("ListView2", 5);
    auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, centreOf(view, row, 1));
    };
    auto space = [&] { QTest::keyClick(view, Qt::Key_Space); };
    click(2);
    // A shift-click extends the selection from row 2 to row 4.
    click(4, Qt::ShiftModifier);
    space();
    EXPECT_EQ(tickedRows(results), (std::vector<int>{2, 3, 4}));
    click(1, Qt::ControlModifier);
    space(); // one selected row is unticked: all of them get ticked
    EXPECT_EQ(tickedRows(results), (std::vector<int>{1, 2, 3, 4}));
    space(); // all selected rows are ticked: all of them get unticked
    EXPECT_EQ(tickedRows(results), std::vector<int>{});

    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // Even with every row selected, clicking row 5's indicator ticks row 5 alone.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, checkBoxOf(view, 5));
    EXPECT_EQ(tickedRows(results), std::vector<int>{5}) << "a check box toggles its row alone";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, checkBoxOf(view, 5));
    EXPECT_EQ(tickedRows(results), std::vector<int>{});
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    space();
    EXPECT_EQ(tickedRows(results), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(results.entryCount(), 5) << "Space removes nothing";
}

// The run pauses after 199 result rows. A zero-delay timer fires in that pause, checks the model
// and the view, and deletes the first number under the running conversion.
TEST_F(WindowTest, AHandlerInARunsPauseSeesEveryRowSoFarAndMayRemoveEntries) {
    WriteSetting(settings, ZipCodesKey, numbersUpTo(450));
    MainWindow& w = openWindow();
    auto* numbers = control<QTableView>("ListView1");
    // Selecting row 1 makes it current, so Delete in the pause removes "1".
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, centreOf(numbers, 1, 0));
    int rowsSeenInPause = -1;
    bool viewShowsThemInPause = false;
    QTimer::singleShot(0, &w, [&] {
        rowsSeenInPause = w.form().listView2.entryCount();
        const QAbstractItemModel* shown = control<QTableView>("ListView2")->model();
        // The view may lag behind the model, so it is polled for up to two seconds.
        viewShowsThemInPause = QTest::qWaitFor([&] { return shown->rowCount() == 199; }, 2000) &&
                               shown->data(shown->index(198, 0)).toString() == "199";
        QTest::keyClick(numbers, Qt::Key_Delete); // removes "1"
    });
    dialogs.expectMessages = true;
    QTest::mouseClick(control<QPushButton>("PushButton17"), Qt::LeftButton);

    EXPECT_EQ(rowsSeenInPause, 199) << "the pause comes before number 200";
    EXPECT_TRUE(viewShowsThemInPause);
    const ListModel& results = w.form().listView2;
    ASSERT_EQ(results.entryCount(), 450);
    EXPECT_EQ(results.mainText(199), "199");
    // After the deletion, position 200 of the numbers holds 201 and position 450 no longer exists,
    // so the run repeats the last text it read.
    EXPECT_EQ(results.mainText(200), "201") << "the list moved up under the run";
    EXPECT_EQ(results.mainText(449), "450");
    EXPECT_EQ(results.mainText(450), "450") << "position 450 is gone: the last text read again";
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("at line 106"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(dialogs.shown[1].text, "Done.");
    // The view catches up with every row soon after.
    auto* view = control<QTableView>("ListView2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == 450; }, 2000));
    EXPECT_EQ(view->model()->data(view->model()->index(449, 2)).toString(), "1C2");
}

TEST_F(WindowTest, ClearListInARunsPauseEndsTheRunWithOneReport) {
    WriteSetting(settings, ZipCodesKey, numbersUpTo(1000));
    MainWindow& w = openWindow();
    // PushButton1 is clicked from the run's first pause, emptying the number list under it.
    QTimer::singleShot(
        0, &w, [&] { QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton); });
    dialogs.expectMessages = true;
    QTest::mouseClick(control<QPushButton>("PushButton17"), Qt::LeftButton);

    // Number 200 can no longer be read, nor can the bar's share be taken of
    // an empty list; every later number would fail the same way.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("at line 106"));
    EXPECT_TRUE(dialogs.shown[1].text.contains("at line 194"));
    EXPECT_EQ(dialogs.shown[2].text, "Done.");
    EXPECT_EQ(w.form().listView2.entryCount(), 200);
}

// Closing from the first pause saves the number list with the three samples appended, ends with
// code 0 and stops further conversion.
TEST_F(WindowTest, ClosingDuringARunSavesTheListAndStopsTheRun) {
    WriteSetting(settings, ZipCodesKey, numbersUpTo(1000));
    MainWindow& w = openWindow();
    QTest::mouseClick(control<QPushButton>("PushButton7"), Qt::LeftButton); // three samples
    QTimer::singleShot(0, &w, [&] { w.close(); });
    QTest::mouseClick(control<QPushButton>("PushButton17"), Qt::LeftButton);

    EXPECT_EQ(endedWith, std::vector<int>{0});
    // The saved value is the original thousand numbers followed by the three samples.
    EXPECT_EQ(ReadSetting(settings, ZipCodesKey, "absent"), numbersUpTo(1000) + "123;2;8000;");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.form().listView2.entryCount(), 199) << "no number converted after the close";
    EXPECT_TRUE(dialogs.shown.empty()) << "neither \"Done.\" nor a report";
}

// For both lists: clicking a header never reorders rows, Delete removes only the current row, and
// a double-click removes the row it hits.
TEST_F(WindowTest, RemovalGesturesTakeTheCurrentRowAndHeadersNeverSort) {
    MainWindow& w = openWindow();
    for (const char* name : {"ListView1", "ListView2"}) {
        ListModel& list = QByteArray(name) == "ListView1" ? w.form().listView1 : w.form().listView2;
        list.appendRows({"9", "1", "5", "3"});
        auto* view = listShowing(name, 4);
        auto texts = [&] {
            QStringList all;
            for (int r = 1; r <= list.entryCount(); ++r)
                all << list.mainText(r);
            return all.join(' ');
        };
        QHeaderView* header = view->horizontalHeader();
        // Two clicks cover both directions a sortable header would toggle through.
        for (int click = 0; click < 2; ++click)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              {header->sectionPosition(0) + 30, header->height() / 2});
        EXPECT_EQ(view->model()->data(view->model()->index(0, 0)).toString(), "9") << name;

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, 2, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          centreOf(view, 3, 0)); // rows 2 and 3 selected, 3 current
        // Rows 2 and 3 are selected, but only the current row 3, holding 5, is removed.
        QTest::keyClick(view, Qt::Key_Delete);
        EXPECT_EQ(texts(), "9 1 3") << name;
        // Double-clicking row 1 removes 9.
        doubleClick(view->viewport(), centreOf(view, 1, 0));
        EXPECT_EQ(texts(), "1 3") << name;
    }
}

// A row of 20 million characters still paints; the view gets at most 1001 characters ending in an
// ellipsis, while the model keeps the full text.
TEST_F(WindowTest, ARowWithAVeryLongTextPaintsAPrefixAndKeepsTheWholeText) {
    MainWindow& w = openWindow();
    const QString huge = QString(20'000'000, QChar('7')) + "8";
    w.form().listView1.appendRow(huge);
    QTableView* view = listShowing("ListView1", 1);
    EXPECT_FALSE(view->grab().isNull());
    const QString shown = view->model()->data(view->model()->index(0, 0)).toString();
    EXPECT_LE(shown.size(), 1001) << "a bounded prefix, then an ellipsis";
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(w.form().listView1.mainTextView(1), huge) << "the stored text stays whole";
}

TEST_F(WindowTest, RestoresAListOfManyBatchesInOrderBeforeAnyClick) {
    // Long enough to take more than one slice of the fill, even unoptimised.
    constexpr int Count = 1'000'000;
    WriteSetting(settings, ZipCodesKey, numbersUpTo(Count));
    MainWindow& w = openWindow(false);
    const ListModel& numbers = w.form().listView1;
    // A click while the list fills meets the whole list: the number it adds
    // comes last.
    int closedAt = 0;
    // Fires in the first pause of the fill, while the click below waits for the fill to finish; it
    // records how far the fill got, then closes the window.
    QTimer::singleShot(0, &w, [&] { closedAt = numbers.entryCount(), w.close(); });
    dialogs.answers = {"added"};
    // The click waits for the whole list, then adds the answer "added" after the millionth entry.
    QTest::mouseClick(control<QPushButton>("PushButton6"), Qt::LeftButton);
    EXPECT_LT(closedAt, Count) << "the window answers while the click waits";
    // One semicolon per number means all million were saved, although the fill had not reached
    // them when the window closed.
    EXPECT_EQ(ReadSetting(settings, ZipCodesKey, {}).count(';'), Count) << "saved whole";
    ASSERT_EQ(numbers.entryCount(), Count + 1);
    EXPECT_EQ(numbers.mainText(Count + 1), "added");
    // Samples on either side of 65,536 and past 131,072 check that later batches land after
    // earlier ones.
    for (int i : {1, 65'536, 65'537, 131'073, 140'000})
        EXPECT_EQ(numbers.mainText(i), QString::number(i));
}

// Polls every 10 ms for the modal box, measures it and accepts it so that show() returns.
TEST(MessageBoxes, AreWideEnoughToShowTheirTitle) {
    QtDialogs dialogs;
    int width = 0, wanted = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            const QFontMetrics metrics = box->fontMetrics();
            // The title beside the title bar's icon and three buttons.
            wanted = metrics.horizontalAdvance(box->windowTitle()) + 6 * metrics.height();
            width = box->width();
            box->accept();
        }
    });
    poll.start(10);
    dialogs.show(QStringLiteral("Done."), MessageIcon::None, {});
    EXPECT_GE(width, wanted);
}
