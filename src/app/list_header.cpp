// SPDX-License-Identifier: MIT
#include "app/list_header.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace radixmill {

ListHeader::ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

// The base class paints the sections first; the filler is drawn over the rest of the strip
// afterwards.
void ListHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    const int last = logicalIndex(count() - 1);
    // With no columns the filler starts at 0 and covers the whole width.
    const int end = count() == 0 ? 0 : sectionViewportPosition(last) + sectionSize(last);
    // Columns that reach or pass the right edge leave nothing to fill.
    if (end >= viewport()->width())
        return;
    QPainter painter(viewport());
    QStyleOptionHeader option;
    initStyleOption(&option);
    if (window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    // A viewport 500 pixels wide whose last column ends at 420 gets a filler at x 420, 80 wide.
    option.rect = QRect(end, 0, viewport()->width() - end, viewport()->height());
    option.position = QStyleOptionHeader::End;
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
}

// Fills the style option by hand in place of Qt's version.
void ListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    if (window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    option.rect = rect;
    option.section = logicalIndex;
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    option.textAlignment = defaultAlignment();
    option.iconAlignment = Qt::AlignVCenter;
    const int visual = visualIndex(logicalIndex);
    // The position follows the visual order, not the logical one: of three columns, visual index 1
    // is Middle.
    if (count() == 1)
        option.position = QStyleOptionHeader::OnlyOneSection;
    else if (visual == 0)
        option.position = QStyleOptionHeader::Beginning;
    else if (visual == count() - 1)
        option.position = QStyleOptionHeader::End;
    else
        option.position = QStyleOptionHeader::Middle;
    // Fixed here, so painting a section never asks the selection model about the neighbouring
    // columns.
    option.selectedPosition = QStyleOptionHeader::NotAdjacent;
    // The style may move the brush origin while drawing, so it is put back for the next section.
    const QPointF origin = painter->brushOrigin();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->setBrushOrigin(origin);
}

} // namespace radixmill
