// SPDX-License-Identifier: MIT
// The number list's context menu (right button, the menu key): "Paste",
// "Remove" for the current entry, then the list's own buttons ("Add
// Number", "Load Numbers From File", "Load Sample/Example Numbers", "Clear
// List"). Each item runs once the menu has closed, as its key or button
// would.
#pragma once

#include <functional>
#include <QPoint>
#include <vector>

class QMenu;
class QPushButton;
class QWidget;

namespace radixmill {

struct NumberListMenuItems {
    std::function<void()> paste;
    std::function<void()> remove; // none: the list has no current entry
    std::vector<QPushButton*> fillButtons;
    QPushButton* clearButton = nullptr;
};

// Shows the menu at `globalPosition` and returns at once; the menu deletes
// itself when it closes.
QMenu* PopUpNumberListMenu(QWidget& list, QPoint globalPosition, NumberListMenuItems items);

} // namespace radixmill
