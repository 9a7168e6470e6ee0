// SPDX-License-Identifier: MIT
#include "app/list_table_view.h"

#include <algorithm>
#include <cmath>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace radixmill {

namespace {

// Draws a cell without the focus frame of its own: the view draws one round
// the whole current row instead.
class RowFocusDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        cell.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, cell, index);
    }
};

QColor mixed(const QColor& a, const QColor& b, double shareOfA) {
    const auto mix = [&](int x, int y) {
        return static_cast<int>(std::lround(x * shareOfA + y * (1 - shareOfA)));
    };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

bool isHomeOrEnd(const QKeyEvent& event) {
    return event.key() == Qt::Key_Home || event.key() == Qt::Key_End;
}

} // namespace

ListTableView::ListTableView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new RowFocusDelegate(this));
    dimInactiveSelection();
}

QRect ListTableView::rowRect(int row) const {
    const int columns = model() ? model()->columnCount() : 0;
    if (row < 0 || columns == 0)
        return {};
    const int left = columnViewportPosition(0);
    const int right = columnViewportPosition(columns - 1) + columnWidth(columns - 1);
    return QRect(left, rowViewportPosition(row), right - left, rowHeight(row));
}

void ListTableView::makeRowCurrent(int row, bool select) {
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return;
    const QModelIndex target = model()->index(std::clamp(row, 0, rows - 1), 0);
    const auto command = select ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                : QItemSelectionModel::NoUpdate;
    selectionModel()->setCurrentIndex(target, command);
}

void ListTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int columnsAt = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(columnsAt);
}

QModelIndex ListTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int rows = model() ? model()->rowCount() : 0;
    switch (action) {
    case MoveHome:
    case MoveEnd: // with or without Ctrl: the first or last row
        return rows == 0 ? QModelIndex() : model()->index(action == MoveHome ? 0 : rows - 1, 0);
    case MoveLeft:
    case MoveRight:
        horizontalScrollBar()->triggerAction(action == MoveLeft
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        return currentIndex();
    default:
        return QTableView::moveCursor(action, modifiers).siblingAtColumn(0);
    }
}

void ListTableView::keyPressEvent(QKeyEvent* event) {
    QTableView::keyPressEvent(event);
    // Qt scrolls only when the current row changes; Home on the first row
    // scrolled out of view brings it back too.
    if (isHomeOrEnd(*event) && currentIndex().isValid())
        scrollTo(currentIndex());
}

void ListTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // A click in another column makes that row current, in its first column.
    if (current.isValid() && current.column() != 0) {
        selectionModel()->setCurrentIndex(current.siblingAtColumn(0),
                                          QItemSelectionModel::NoUpdate);
        return;
    }
    QTableView::currentChanged(current, previous);
    viewport()->update(rowRect(previous.row()));
    viewport()->update(rowRect(current.row()));
}

void ListTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid())
        return;
    QPainter painter(viewport());
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = rowRect(current.row());
    frame.backgroundColor = palette().color(
        selectionModel()->isRowSelected(current.row()) ? QPalette::Highlight : QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void ListTableView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update(); // the selection's colour and the focus frame change
}

void ListTableView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void ListTableView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        dimInactiveSelection();
}

void ListTableView::initViewItemOption(QStyleOptionViewItem* option) const {
    QTableView::initViewItemOption(option);
    if (!hasFocus())
        option->state &= ~QStyle::State_Active; // the inactive colours below
}

void ListTableView::dimInactiveSelection() {
    // A list without the focus draws its selection in the inactive colours:
    // the highlight at a third of its strength over the list's background,
    // under the ordinary text colour.
    QPalette colours = palette();
    const QColor dim = mixed(colours.color(QPalette::Active, QPalette::Highlight),
                             colours.color(QPalette::Active, QPalette::Base), 1.0 / 3);
    const QColor text = colours.color(QPalette::Active, QPalette::Text);
    if (colours.color(QPalette::Inactive, QPalette::Highlight) == dim &&
        colours.color(QPalette::Inactive, QPalette::HighlightedText) == text)
        return; // already so: setting it again would come back here
    colours.setColor(QPalette::Inactive, QPalette::Highlight, dim);
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    setPalette(colours);
}

} // namespace radixmill
