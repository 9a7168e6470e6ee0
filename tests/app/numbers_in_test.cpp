// SPDX-License-Identifier: MIT
// Numbers into the list by paste, the list's menu, drops on the window and
// files named at start, through real events on the real window.
#include "settings/number_list_setting.h"
#include "support/doubles.h"
#include "support/files.h"
#include "window_fixture.h"

#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>

using namespace radixmill;
using namespace radixmill::testing;

namespace {

// A drag to `at` (window coordinates) and a drop there, handed to the
// window as the platform hands them; whether the drop was taken.
bool dropOn(MainWindow& w, QPoint at, const QMimeData& data) {
    // The enter event offers copy and move, and the move and drop events reuse the actions the
    // enter event ended with, so all three carry the same set. Each event goes to the window's
    // QWindow, the way the platform delivers it.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w.windowHandle(), &enter);
    QDragMoveEvent move(at, enter.possibleActions(), &data, Qt::LeftButton, {});
    QApplication::sendEvent(w.windowHandle(), &move);
    QDropEvent drop(at, enter.possibleActions(), &data, Qt::LeftButton, {});
    QApplication::sendEvent(w.windowHandle(), &drop);
    return drop.isAccepted();
}

} // namespace

TEST_F(WindowTest, PastedAndDroppedTextEndsTheNumberListByListFileLines) {
    // The saved list "0;" restores a single entry, "0", so the view is waited for with one row
    // showing.
    WriteSetting(settings, ZipCodesKey, "0;");
    MainWindow& w = openWindow();
    QTableView* view = listShowing("ListView1", 1);
    // The first text splits on CRLF, lone CR and LF alike: "a", " b", then "" between the two CRs,
    // "c", "d", and a trailing "" after the final LF. Leading spaces are kept.
    for (const QString text : {"a\r\n b\r\rc\nd\n", "x", ""}) { // "": nothing to paste
        clipboard.text = text;
        // Shift+Insert and Ctrl+V both paste, so each key sequence is exercised at least once.
        QTest::keySequence(view, text == "x" ? Qt::SHIFT | Qt::Key_Insert : Qt::CTRL | Qt::Key_V);
    }
    std::vector<QString> expected = {"0", "a", " b", "", "c", "d", "", "x"};
    EXPECT_EQ(entries(w.form().listView1), expected);

    QMimeData text;
    text.setText(QStringLiteral("7\r\n8"));
    // Text dropped on a push button is refused, while text dropped on the list is taken.
    EXPECT_FALSE(dropOn(w, control("PushButton6")->geometry().center(), text)) << "not a list";
    ASSERT_TRUE(dropOn(w, view->geometry().center(), text));
    expected.insert(expected.end(), {"7", "8"});
    // The dropped lines are polled for, for up to 2000 ms, rather than read straight after the
    // drop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return entries(w.form().listView1) == expected; }, 2000));
}

TEST_F(WindowTest, TheNumberListMenuPastesAndOffersTheListsOwnActions) {
    WriteSetting(settings, ZipCodesKey, "x;y;");
    MainWindow& w = openWindow();
    QTableView* view = listShowing("ListView1", 2);
    const QStringList items = QStringLiteral("Paste|Remove||Add Number|Load Numbers From File|"
                                             "Load Sample/Example Numbers||Clear List")
                                  .split(u'|');
    auto choose = [&](const QString& item) {
        // The click lands on row 0, so "Remove" acts on "x".
        const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
        // The right click alone does not bring up the menu here, so a mouse-reason context-menu
        // request is sent at the same point as well.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // An empty name in the list stands for a separator; separators are actions with no text,
        // so they count toward the size.
        ASSERT_EQ(menu->actions().size(), items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            EXPECT_EQ(menu->actions()[i]->text(), items[i]);
        QAction* chosen = menu->actions()[items.indexOf(item)];
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QTest::qWait(20); // the item runs once the menu has closed
    };
    clipboard.text = QStringLiteral("5\n6");
    choose("Paste");
    choose("Remove"); // the entry clicked on: "x"
    choose("Load Sample/Example Numbers");
    // Trace: x, y; pasting "5\n6" gives x, y, 5, 6; removing x gives y, 5, 6; the sample adds 123,
    // 2 and 8000.
    EXPECT_EQ(entries(w.form().listView1),
              (std::vector<QString>{"y", "5", "6", "123", "2", "8000"}));
    choose("Clear List");
    EXPECT_EQ(w.form().listView1.entryCount(), 0);
}

TEST_F(WindowTest, DroppedAndOpenedFilesLoadInOrderWithTheLoadsOwnMessages) {
    WriteSetting(settings, ZipCodesKey, "restored;");
    MainWindow& w = openWindow();
    dialogs.expectMessages = true;
    const QString one = programFolder.filePath("one.txt"), two = programFolder.filePath("two.txt");
    writeFile(one, "1\r\n2\r\n");
    writeFile(two, "3\n");
    // The files load in the order given, and the missing file raises one "File not found" without
    // stopping the rest.
    w.openListFiles({two, programFolder.filePath("missing.txt"), one});
    const std::vector<QString> opened = {"restored", "3", "", "1", "2"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return entries(w.form().listView1) == opened; }, 2000));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "File not found");

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
    files.setText(one + '\n' + two); // a file manager's drag says the names as text too
    // Files are taken even when dropped on a button, unlike text. The URLs are read, and the names
    // in the text are not added as entries.
    ASSERT_TRUE(dropOn(w, control("PushButton17")->geometry().center(), files));
    // "one" then "two" are appended after what is already there, following the order of the URLs.
    const std::vector<QString> dropped = {"restored", "3", "", "1", "2", "1", "2", "3", ""};
    EXPECT_TRUE(QTest::qWaitFor([&] { return entries(w.form().listView1) == dropped; }, 2000));
    // Once the load has ended, the pointer is back to its default shape.
    EXPECT_EQ(w.pointer().shape(), PointerShape::Default);
}
