// SPDX-License-Identifier: MIT
#include "app/number_list_menu.h"

#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace radixmill {

namespace {

// Runs `action` when the events of the menu's own closing are done: an
// item that opens a dialog or loads a file does not run inside the menu.
void addItem(QMenu& menu, const QString& text, const QKeySequence& keys,
             std::function<void()> action) {
    QAction* item = menu.addAction(text);
    item->setShortcut(keys); // shown beside the text; the list's keys do the work
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setEnabled(static_cast<bool>(action));
    QObject::connect(item, &QAction::triggered, menu.parent(),
                     [action = std::move(action), context = menu.parent()] {
                         QTimer::singleShot(0, context, action);
                     });
}

} // namespace

QMenu* PopUpNumberListMenu(QWidget& list, QPoint globalPosition, NumberListMenuItems items) {
    auto* menu = new QMenu(&list);
    menu->setObjectName(QStringLiteral("NumberListMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addItem(*menu, QStringLiteral("Paste"), QKeySequence::Paste, std::move(items.paste));
    addItem(*menu, QStringLiteral("Remove"), QKeySequence(Qt::Key_Delete), std::move(items.remove));
    menu->addSeparator();
    for (QPushButton* button : items.fillButtons)
        addItem(*menu, button->text(), {}, [button] { button->click(); });
    menu->addSeparator();
    if (QPushButton* clear = items.clearButton)
        addItem(*menu, clear->text(), {}, [clear] { clear->click(); });
    menu->popup(globalPosition);
    return menu;
}

} // namespace radixmill
