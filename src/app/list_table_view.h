// SPDX-License-Identifier: MIT
// A list of the main window, keyed and drawn as a report-style list view:
// the current item is a whole row (in the first column, never a hidden cell
// of another), Home and End go to the first and last row and always bring
// it into view, Left and Right scroll the widened columns, the focus frame
// goes round the row, and the selection of a list without the focus is
// dimmed, so it is plain which list Delete and Space act on.
#pragma once

#include <QTableView>

namespace radixmill {

class ListTableView final : public QTableView {
    Q_OBJECT
  public:
    explicit ListTableView(QWidget* parent = nullptr);

    // Makes the row at `row` (0-based, held within the rows there are)
    // current, and selects it when `select` is set; nothing when there is
    // no row.
    void makeRowCurrent(int row, bool select);

    // Scrolls rows into view only: the columns stay where the user scrolled
    // them, as a list view keeps them.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;

  private:
    // The whole row's area in the viewport: from the first column's left
    // edge to the last one's right edge.
    QRect rowRect(int row) const;
    void dimInactiveSelection();
};

} // namespace radixmill
