// SPDX-License-Identifier: MIT
#include "app/list_item_model.h"

#include <algorithm>

namespace radixmill {

namespace {

// A cell's text as shown: a text longer than `MaxShownChars` is cut (never
// inside a surrogate pair) and ends in an ellipsis.
QString shownText(ListText text) {
    if (text.size() <= ListItemModel::MaxShownChars)
        return text.toString();
    qsizetype cut = ListItemModel::MaxShownChars;
    if (QChar::isHighSurrogate(text.at(cut - 1)))
        --cut;
    return text.visit([cut](auto whole) { return whole.first(cut).toString() + QChar(0x2026); });
}

} // namespace

ListItemModel::ListItemModel(ListModel& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
    showTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, &ListItemModel::showAppendedRows);
    list_.setObserver(this);
    rowsAppended(); // rows that were there before
}

ListItemModel::~ListItemModel() {
    list_.setObserver(nullptr);
}

void ListItemModel::showAppendedRows() {
    showTimer_.stop();
    const int count = list_.entryCount();
    if (shown_ >= count)
        return;
    // The rows are in place already; the view counts them from here on.
    beginInsertRows({}, shown_, count - 1);
    shown_ = count;
    endInsertRows();
    sinceShown_.start();
}

void ListItemModel::rowsAppended() {
    if (showTimer_.isActive())
        return;
    // Told when events next run, and not sooner than an interval after the
    // last time: the view lays out and paints once per interval at most.
    // After each insertion the view's row header adds up the position of
    // every row, a few milliseconds a million rows: a long list is told
    // less often, so that this stays a small part of the work.
    const qint64 interval = std::max<qint64>(interval_.count(), shown_ / 25'000);
    const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : interval;
    showTimer_.start(static_cast<int>(std::max<qint64>(0, interval - since)));
}

void ListItemModel::rowAboutToBeRemoved(int row) {
    // A row the view was not told of yet goes without a word to it.
    removingShownRow_ = row <= shown_;
    if (removingShownRow_)
        beginRemoveRows({}, row - 1, row - 1);
}

void ListItemModel::rowRemoved() {
    if (!removingShownRow_)
        return;
    removingShownRow_ = false;
    --shown_;
    endRemoveRows();
}

void ListItemModel::rowsAboutToBeCleared() {
    beginResetModel();
}

void ListItemModel::rowsCleared() {
    showTimer_.stop();
    sinceShown_.invalidate(); // the first rows of an empty list come at once
    shown_ = 0;
    endResetModel();
}

void ListItemModel::columnAboutToBeAdded(int column) {
    beginInsertColumns({}, column - 1, column - 1);
}

void ListItemModel::columnAdded() {
    endInsertColumns();
}

void ListItemModel::columnWidthChanged(int column) {
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

void ListItemModel::textChanged(int row, int column) {
    if (row > shown_)
        return;
    const QModelIndex changed = index(row - 1, column - 1);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void ListItemModel::checksChanged(int first, int last) {
    if (first > shown_)
        return;
    emit dataChanged(index(first - 1, 0), index(std::min(last, shown_) - 1, 0),
                     {Qt::CheckStateRole});
}

int ListItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int ListItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.columnCount();
}

QVariant ListItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_)
        return {};
    if (role == Qt::DisplayRole)
        return shownText(list_.textView(index.row() + 1, index.column() + 1));
    if (role == Qt::CheckStateRole && list_.hasCheckBoxes() && index.column() == 0)
        return list_.checked(index.row() + 1) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ListItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= shown_ || role != Qt::CheckStateRole ||
        !list_.hasCheckBoxes() || index.column() != 0)
        return false;
    list_.setChecked(index.row() + 1, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ListItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (list_.hasCheckBoxes() && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ListItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < list_.columnCount())
        return list_.headerText(section + 1);
    return {};
}

} // namespace radixmill
