// SPDX-License-Identifier: MIT
// The column header of a list: draws its sections without asking whether
// the neighbouring columns are wholly selected. Qt's own header asks that
// on every paint, and the answer walks every row while all rows are
// selected (Ctrl+A), so a paint of the header would grow with the list.
// Past the last column it draws an empty section, so the header strip runs
// across the whole list as a list view's does.
#pragma once

#include <QHeaderView>

namespace radixmill {

class ListHeader final : public QHeaderView {
    Q_OBJECT
  public:
    explicit ListHeader(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace radixmill
