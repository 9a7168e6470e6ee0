// SPDX-License-Identifier: MIT
#include "app/placed_window.h"
#include "settings/number_list_setting.h"
#include "support/doubles.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace radixmill;
using radixmill::testing::WindowTest;

namespace {

// One control's expected name, caption and rectangle in twips. The order of Layout's entries is
// also the expected tab order, so moving an entry changes what
// TabsThroughTheControlsInDesignedOrder expects as well as where the layout test looks.
struct Placement {
    const char* name;
    QString text;
    int left, top, width, height;
};

// The designed layout, in twips (Combo1 inside Frame1).
const Placement Layout[] = {
    {"ListView1", "", 120, 120, 7800, 1815},
    {"ListView2", "", 120, 4470, 7800, 3375},
    {"PushButton6", "Add Number", 120, 2040, 3840, 400},
    {"PushButton3", "Load Numbers From File", 4080, 2040, 3840, 405},
    {"PushButton1", "Clear List", 120, 2550, 3840, 405},
    {"PushButton17", "Start Converting", 120, 3945, 7800, 405},
    {"PushButton4", "Save Results As Text File", 120, 7935, 3840, 405},
    {"PushButton13", "Save Results As Excel File", 4080, 7935, 3840, 405},
    {"PushButton2", "Clear Results", 4080, 8445, 3840, 405},
    {"ProgressBar1", "", 120, 8970, 7800, 405},
    {"PushButton5", "Copy Results To Clipboard", 120, 8445, 3840, 405},
    {"Frame1", "Option", 120, 3015, 7800, 800},
    {"Combo1", "", 240, 300, 7335, 345},
    {"PushButton7", "Load Sample/Example Numbers", 4080, 2550, 3840, 405},
};

// Sends a synthetic move at (2,2) straight to the widget, so its own handlers see it even though
// the real pointer is elsewhere. The global position is mapped from the same point, so handlers
// that read it get a matching place; no button is held.
void moveOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// Every expected pixel size goes through the window's own Twips, so the checks follow whatever
// scale the window chose. For example, the window must measure toPixels(8040) by toPixels(9495).
TEST_F(WindowTest, LaysOutEveryControlAsDesigned) {
    MainWindow& w = openWindow();
    const Twips t = w.twips();
    EXPECT_EQ(w.windowTitle(), "Radixmill");
    EXPECT_EQ(w.size(), QSize(t.toPixels(8040), t.toPixels(9495)));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the user cannot resize it";
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
    // Geometry is compared against the parent's coordinates, which is why Combo1's small offsets
    // hold inside Frame1. Only push buttons have their caption and font checked here, so the empty
    // texts of the other entries are never compared.
    for (const Placement& p : Layout) {
        QWidget* c = control(p.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->geometry(), t.rect(p.left, p.top, p.width, p.height)) << p.name;
        if (auto* button = qobject_cast<QPushButton*>(c)) {
            EXPECT_EQ(button->text(), p.text);
            EXPECT_EQ(button->font().family(), "Arial");
            EXPECT_TRUE(button->font().bold());
            EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 11.25);
        }
    }
    // The group box's caption is its title rather than a button text, so it is checked apart from
    // the loop.
    EXPECT_EQ(control<QGroupBox>("Frame1")->title(), "Option");
    EXPECT_EQ(control("Combo1")->parentWidget(), control("Frame1"));
    // Both lists must share the same tooltip and the same bold 9-point font.
    for (const char* list : {"ListView1", "ListView2"}) {
        auto* view = control<QTableView>(list);
        EXPECT_EQ(view->toolTip(), "Double-click item to remove it. Move bar to right and out of "
                                   "window to reveal full names.");
        EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 9);
        EXPECT_TRUE(view->font().bold());
    }
}

// Walks the focus chain once around, starting and ending at ListView1. Only named widgets whose
// parent is the window or Frame1 are counted, which drops the unnamed pieces and nested children
// the chain also passes through. The result must match Layout's order exactly.
TEST_F(WindowTest, TabsThroughTheControlsInDesignedOrder) {
    openWindow();
    std::vector<QString> order;
    QWidget* start = control("ListView1");
    QWidget* at = start;
    do {
        if (!at->objectName().isEmpty() && at->parentWidget() &&
            (at->parentWidget() == window.get() || at->parentWidget()->objectName() == "Frame1"))
            order.push_back(at->objectName());
        at = at->nextInFocusChain();
    } while (at != start);
    std::vector<QString> expected;
    for (const Placement& p : Layout)
        expected.push_back(QString::fromLatin1(p.name));
    EXPECT_EQ(order, expected);
    // The window must open with the number list focused.
    EXPECT_EQ(QApplication::focusWidget(), control("ListView1"));
}

// ListModel counts entries and columns from 1, while the view's header counts sections from 0, so
// headerText(3) and sectionSize(0) belong to different numbering.
TEST_F(WindowTest, StartsWithColumnsAndTheFirstKindSelected) {
    MainWindow& w = openWindow();
    ListModel& numbers = w.form().listView1;
    ListModel& results = w.form().listView2;
    EXPECT_EQ(numbers.entryCount(), 0);
    ASSERT_EQ(numbers.columnCount(), 1);
    EXPECT_EQ(numbers.headerText(1), "Number(s)");
    EXPECT_EQ(numbers.columnWidth(1), 7000);
    ASSERT_EQ(results.columnCount(), 3);
    EXPECT_EQ(results.headerText(3), "Result");
    EXPECT_EQ(results.columnWidth(2), 2300);
    EXPECT_EQ(control<QTableView>("ListView2")->horizontalHeader()->sectionSize(0),
              w.twips().toPixels(2300));
    auto* combo = control<QComboBox>("Combo1");
    // Twelve conversion kinds are offered, and the first is current at start.
    ASSERT_EQ(combo->count(), 12);
    EXPECT_EQ(combo->itemText(0), "Decimal To Hexadecimal");
    EXPECT_EQ(combo->itemText(11), "Octal To Binary");
    EXPECT_EQ(combo->currentText(), "Decimal To Hexadecimal");
    EXPECT_TRUE(opener.opened.empty()) << "0.5 draws 51, which opens nothing";
    EXPECT_EQ(random.seeds, std::vector<unsigned>{3600});
}

// Each case stores a raw setting and expects the parsed entries. Semicolons separate entries and
// an empty piece between two of them is dropped, as "12;;FF" gives "12" and "FF". A last entry
// without its semicolon still counts, and spaces, commas and '=' stay inside an entry.
TEST_F(WindowTest, RestoresTheNumberListOfTheLastRun) {
    const struct {
        std::optional<QString> stored;
        std::vector<QString> entries;
    } cases[] = {
        {"12;FF;", {"12", "FF"}}, {"12;;FF", {"12", "FF"}},
        {"12", {"12"}},           {";", {}},
        {std::nullopt, {}},       {" 7 ;a, b;x=y;", {" 7 ", "a, b", "x=y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("(no setting)")).toStdString());
        // Empties that user-scope store before each case, so a case with no stored value cannot
        // see what the previous case wrote.
        QSettings(QSettings::UserScope, QStringLiteral("Quillmere")).clear();
        if (c.stored)
            WriteSetting(settings, ZipCodesKey, *c.stored);
        MainWindow& w = openWindow();
        std::vector<QString> entries;
        for (int i = 1; i <= w.form().listView1.entryCount(); ++i)
            entries.push_back(w.form().listView1.mainText(i));
        EXPECT_EQ(entries, c.entries) << (c.stored ? c.stored->toStdString() : "(none)");
        EXPECT_EQ(w.form().listView2.entryCount(), 0);
        // A fresh window is built for each case so that each one reads the setting again at start.
        window.reset();
    }
}

// At the close each entry is written followed by ';', so 12, FF and 101 become "12;FF;101;", and
// the process end is reported as status 0 through endedWith.
TEST_F(WindowTest, ClosingSavesTheNumberListAndEndsTheProcess) {
    MainWindow& w = openWindow();
    w.form().listView1.appendRows({"12", "FF", "101"});
    w.close();
    EXPECT_EQ(ReadSetting(settings, ZipCodesKey, "absent"), "12;FF;101;");
    EXPECT_EQ(endedWith, std::vector<int>{0});

    // Both are reset so that the second close's status is checked on its own.
    window.reset();
    endedWith.clear();
    MainWindow& again = openWindow();
    EXPECT_EQ(again.form().listView1.entryCount(), 3);
    again.form().listView1.clearRows();
    again.close();
    // An empty list is stored as an empty string rather than removed; if it were removed,
    // ReadSetting would return the "absent" default instead.
    EXPECT_EQ(ReadSetting(settings, ZipCodesKey, "absent"), "") << "an empty list is saved too";
    EXPECT_EQ(endedWith, std::vector<int>{0});
}

// After a run, the test expects a single "Done." message, the progress bar back at 0, the default
// pointer and every result row unticked.
TEST_F(WindowTest, StartConvertingRunsOnTheRealWindow) {
    WriteSetting(settings, ZipCodesKey, "255;FF;1 0;");
    MainWindow& w = openWindow();
    dialogs.expectMessages = true;
    control<QPushButton>("PushButton17")->click();
    ASSERT_EQ(w.form().listView2.entryCount(), 3);
    EXPECT_EQ(w.form().listView2.subText(3, 2), "64");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Done.");
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->value(), 0);
    EXPECT_EQ(w.pointer().shape(), PointerShape::Default);
    const QAbstractItemModel* shown = listShowing("ListView2", 3)->model();
    EXPECT_EQ(shown->data(shown->index(0, 0), Qt::CheckStateRole), QVariant(Qt::Unchecked));
}

// The pointer shape is traced move by move. A button gives Custom, Combo1 leaves the shape as it
// was, and a move arriving at Frame1 or the list viewport gives Default. While the shape is Busy,
// moves over PushButton3 and Frame1 keep it Busy, but PushButton13 still gives Custom.
TEST_F(WindowTest, PointerFollowsTheHoverRules) {
    MainWindow& w = openWindow();
    moveOver(control("PushButton6"));
    EXPECT_EQ(w.pointer().shape(), PointerShape::Custom);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor) << "no hand picture: the ordinary arrow";
    moveOver(control("Combo1"));
    EXPECT_EQ(w.pointer().shape(), PointerShape::Custom) << "the selector sends nothing";
    moveOver(control("PushButton6"));
    // Unlike moveOver, this event keeps a default-constructed global position.
    QMouseEvent acrossFrame(QEvent::MouseMove, QPointF(2, 2), QPointF(), Qt::NoButton, Qt::NoButton,
                            Qt::NoModifier);
    QApplication::sendEvent(control("Frame1"), &acrossFrame);
    EXPECT_EQ(w.pointer().shape(), PointerShape::Default) << "crossing the frame's edge";
    moveOver(control<QTableView>("ListView1")->viewport());
    EXPECT_EQ(w.pointer().shape(), PointerShape::Default);
    // Setting Busy directly must show as Qt's wait cursor on the window itself.
    w.pointer().setShape(PointerShape::Busy);
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    moveOver(control("PushButton3"));
    moveOver(control("Frame1"));
    EXPECT_EQ(w.pointer().shape(), PointerShape::Busy);
    moveOver(control("PushButton13"));
    EXPECT_EQ(w.pointer().shape(), PointerShape::Custom);
    moveOver(w.window());
    EXPECT_EQ(w.pointer().shape(), PointerShape::Default);
}

// The answer keeps its surrounding spaces as typed, and the count of 4 means the sample adds three
// entries after it.
TEST_F(WindowTest, EditsTheNumberListFromTheWindow) {
    MainWindow& w = openWindow();
    dialogs.answers = {"  42 "};
    control<QPushButton>("PushButton6")->click();
    control<QPushButton>("PushButton7")->click();
    ListModel& numbers = w.form().listView1;
    ASSERT_EQ(numbers.entryCount(), 4);
    EXPECT_EQ(numbers.mainText(1), "  42 ");
    EXPECT_EQ(dialogs.asked, std::vector<QString>{"Enter number to add: "});

    // Select the second entry as a user would, then press Ctrl+Delete.
    auto* view = listShowing("ListView1", 4);
    // The view's row 1 is ListModel entry 2. Ctrl+Delete removes that entry, while Backspace
    // afterwards removes nothing.
    view->setCurrentIndex(view->model()->index(1, 0));
    QKeyEvent ctrlDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(view, &ctrlDelete);
    ASSERT_EQ(numbers.entryCount(), 3);
    EXPECT_EQ(numbers.mainText(2), "2");
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(view, &backspace);
    EXPECT_EQ(numbers.entryCount(), 3);

    // A double-click in the results table removes its current row only.
    dialogs.expectMessages = true;
    control<QPushButton>("PushButton17")->click();
    auto* results = listShowing("ListView2", 3);
    results->setCurrentIndex(results->model()->index(0, 1));
    // The double-click arrives as an emitted signal rather than a mouse event. Only the results
    // table loses a row, and the number list keeps its 3 entries.
    emit results->doubleClicked(results->currentIndex());
    EXPECT_EQ(w.form().listView2.entryCount(), 2);
    EXPECT_EQ(w.form().listView2.mainText(1), "2");
    EXPECT_EQ(numbers.entryCount(), 3);

    control<QPushButton>("PushButton1")->click();
    EXPECT_EQ(numbers.entryCount(), 0);
}

// Three LF-ended lines give four entries, the last one empty, from the text after the final LF.
// The dialog double records the title it was opened with.
TEST_F(WindowTest, LoadsListFilesChosenInTheDialog) {
    MainWindow& w = openWindow();
    QFile file(programFolder.filePath("list.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("10\nFF\n777\n");
    file.close();
    dialogs.fileAnswers = {programFolder.filePath("list.txt")};
    control<QPushButton>("PushButton3")->click();
    ASSERT_EQ(w.form().listView1.entryCount(), 4);
    EXPECT_EQ(w.form().listView1.mainText(4), "");
    EXPECT_EQ(dialogs.dialogTitle, "Load List(s) - Hold Ctrl to select multiple list files");
}

// The text file pads each cell to the wider of its header and its values, ends every cell with a
// tab and every row with CRLF. For example, "255" becomes "255      " to match the 9 characters of
// "Number(s)", and "FF" becomes "FF    " to match "Result".
TEST_F(WindowTest, SavesCopiesAndClearsResultsFromTheWindow) {
    WriteSetting(settings, ZipCodesKey, "255;8000;");
    MainWindow& w = openWindow();
    dialogs.expectMessages = true;
    control<QPushButton>("PushButton17")->click();
    auto* view = listShowing("ListView2", 2);
    // Tick both rows as a user would, through the view's model.
    for (int r = 0; r < 2; ++r)
        view->model()->setData(view->model()->index(r, 0), Qt::Checked, Qt::CheckStateRole);

    const QString path = programFolder.filePath("out.txt");
    dialogs.fileAnswers = {path};
    control<QPushButton>("PushButton4")->click();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "Number(s)\tConversion            \tResult\t\r\n"
                               "255      \tDecimal To Hexadecimal\tFF    \t\r\n"
                               "8000     \tDecimal To Hexadecimal\t1F40  \t\r\n");

    // The clipboard has no header row and no trailing tab, and pads each column only to its widest
    // value, so "255" becomes "255 " to match "8000".
    control<QPushButton>("PushButton5")->click();
    EXPECT_EQ(clipboard.text, QString("255 \tDecimal To Hexadecimal\tFF\r\n"
                                      "8000\tDecimal To Hexadecimal\t1F40\r\n"));
    EXPECT_TRUE(dialogs.shown.back().text.startsWith("Results have been copied"));

    control<QPushButton>("PushButton2")->click();
    EXPECT_EQ(w.form().listView2.entryCount(), 0);
}

// With the spreadsheet double in place, the export shows this message with no icon.
TEST_F(WindowTest, WithoutTheSpreadsheetModuleTheExportSaysNotInstalled) {
    openWindow();
    dialogs.expectMessages = true;
    control<QPushButton>("PushButton13")->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Excel is not installed on this computer. You need to have "
                                     "it installed to use this feature.");
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::None);
}

// Only Delete removes an entry, whatever modifier comes with it, including the keypad's Del. The
// keypad's '.' must not remove anything even though it shares that physical key.
TEST_F(WindowTest, OnlyTheDeleteKeyRemovesAnEntryFromEitherList) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool removes;
    } keys[] = {
        {Qt::Key_Delete, Qt::NoModifier, true},
        {Qt::Key_Delete, Qt::ShiftModifier, true},
        {Qt::Key_Delete, Qt::KeypadModifier, true}, // the keypad's Del with Num Lock off
        {Qt::Key_Period, Qt::NoModifier, false},
        {Qt::Key_Period, Qt::KeypadModifier, false}, // the keypad's "." with Num Lock on
        {Qt::Key_Backspace, Qt::NoModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},
        {Qt::Key_X, Qt::ShiftModifier, false},
        {Qt::Key_4, Qt::NoModifier, false},
    };
    MainWindow& w = openWindow();
    for (const char* name : {"ListView1", "ListView2"}) {
        ListModel& list = QByteArray(name) == "ListView1" ? w.form().listView1 : w.form().listView2;
        auto* view = control<QTableView>(name);
        for (const auto& k : keys) {
            // Each key gets a fresh list of 7, 8 and 9. processEvents lets the view receive those
            // rows before the click looks for row 1.
            list.clearRows();
            list.appendRows({"7", "8", "9"});
            QApplication::processEvents();
            // Select the middle entry with the mouse, then press the key.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(view->model()->index(1, 0)).center());
            // currentRow counts from 1, so the clicked middle row reads as 2.
            ASSERT_EQ(list.currentRow(), std::optional<int>(2)) << name;
            QTest::keyClick(view, k.key, k.modifiers);
            EXPECT_EQ(list.entryCount(), k.removes ? 2 : 3)
                << name << " key " << QKeySequence(k.key).toString().toStdString() << " modifiers "
                << k.modifiers.toInt();
        }
    }
}

// These are real pointer moves, delivered by Qt to whatever lies under them. The move over the
// button first sets Custom, so reaching Default afterwards can only come from the header.
TEST_F(WindowTest, TheListsColumnHeadersResetThePointer) {
    MainWindow& w = openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const char* name : {"ListView1", "ListView2"}) {
        // Real pointer moves, delivered by Qt to whatever lies under them.
        QTest::mouseMove(control("PushButton6"), QPoint(5, 5));
        ASSERT_EQ(w.pointer().shape(), PointerShape::Custom);
        QHeaderView* header = control<QTableView>(name)->horizontalHeader();
        QTest::mouseMove(header, QPoint(20, header->height() / 2));
        EXPECT_EQ(w.pointer().shape(), PointerShape::Default) << name;
    }
}

// The gaps outside the outer frame must be equal on opposite sides, within one pixel of rounding.
TEST_F(WindowTest, CentresTheWindowByItsOuterFrame) {
    MainWindow& w = openWindow();
    ASSERT_NE(w.frameGeometry().size(), w.size()) << "the platform gives the window a frame";
    const QRect screen = w.screen()->geometry();
    const QRect outer = w.frameGeometry();
    // Rounding twips to pixels may leave half a pixel either way.
    EXPECT_NEAR(outer.left() - screen.left(), screen.right() - outer.right(), 1);
    EXPECT_NEAR(outer.top() - screen.top(), screen.bottom() - outer.bottom(), 1);

    // A frame that arrives only once the window is shown (as window managers
    // give it) centres the window again.
    QWidget late;
    late.setWindowFlag(Qt::FramelessWindowHint);
    late.resize(300, 200);
    // CenterOnScreen takes the screen size in twips, so the pixel size is converted back first.
    CenterOnScreen(late, w.twips(), w.twips().fromPixels(screen.width()),
                   w.twips().fromPixels(screen.height()));
    late.setWindowFlag(Qt::FramelessWindowHint, false);
    late.show();
    QApplication::processEvents();
    const QRect framed = late.frameGeometry();
    ASSERT_NE(framed.size(), late.size());
    EXPECT_NEAR(framed.left() - screen.left(), screen.right() - framed.right(), 1);
    EXPECT_NEAR(framed.top() - screen.top(), screen.bottom() - framed.bottom(), 1);
}

// Real key presses only, never the mouse.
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
    // Each step tabs up to 20 times until the named control has focus, with Shift where the
    // control lies backwards, and fails if it is never reached.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.control);
        auto focused = [] { return QApplication::focusWidget(); };
        for (int i = 0; i < 20 && focused()->objectName() != step.control; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab, step.tab);
        ASSERT_EQ(focused()->objectName(), step.control);
        for (Qt::Key key : step.keys)
            QTest::keyClick(focused(), key);
        // The run's rows reach the view when events next run, as behind "Done.".
        if (step.control == std::string_view("PushButton17"))
            listShowing("ListView2", 3);
    }
    // Only the ticked first and third rows, 123 and 8000, are copied, with the number column
    // padded to the width of "8000".
    EXPECT_EQ(clipboard.text, QString("123 \tDecimal To Binary\t1111011\r\n"
                                      "8000\tDecimal To Binary\t1111101000000\r\n"));
}
