// SPDX-License-Identifier: MIT
// The Qt item model a list's table view reads: a thin face over a ListModel
// that counts only the rows the view has been told of. Appended rows are
// told in one insertion when events next run (a run's or a load's pause),
// at most once per interval, so a view lays out and paints a bounded number
// of times however many rows arrive. A cell shows at most a bounded prefix
// of its text, so painting a row never depends on the text's length.
#pragma once

#include "core/list_model.h"

#include <chrono>
#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTimer>

namespace radixmill {

class ListItemModel final : public QAbstractTableModel, private ListObserver {
    Q_OBJECT
  public:
    explicit ListItemModel(ListModel& list, QObject* parent = nullptr);
    ~ListItemModel() override;

    // The least time between two insertions told to the view.
    void setUpdateInterval(std::chrono::milliseconds interval) { interval_ = interval; }
    // Tells the view of every row appended so far, now.
    void showAppendedRows();
    ListModel& list() { return list_; }

    // The most characters a cell shows; a longer text ends in an ellipsis.
    static constexpr qsizetype MaxShownChars = 1000;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    void columnAboutToBeAdded(int column) override;
    void columnAdded() override;
    void columnWidthChanged(int column) override;
    void rowsAppended() override;
    void rowAboutToBeRemoved(int row) override;
    void rowRemoved() override;
    void rowsAboutToBeCleared() override;
    void rowsCleared() override;
    void textChanged(int row, int column) override;
    void checksChanged(int first, int last) override;

    ListModel& list_;
    int shown_ = 0; // rows 1 to shown_ are the ones the view counts
    bool removingShownRow_ = false;
    std::chrono::milliseconds interval_{0};
    QTimer showTimer_;
    QElapsedTimer sinceShown_;
};

} // namespace radixmill
