// SPDX-License-Identifier: MIT
#include "core/list_model.h"

#include <algorithm>

namespace radixmill {

ListModel::ListModel(bool checkBoxes) : checkBoxes_(checkBoxes) {}

ListModel::~ListModel() = default;

void ListModel::addColumn(const QString& header) {
    // cells_, lastRef_ and lastText_ are fixed arrays of MaxColumns, so the count cannot go past
    // it.
    if (columnCount() >= MaxColumns)
        throw std::runtime_error("Too many columns");
    const int column = columnCount();
    // The position passed is 1-based: the new column's 0-based index plus one.
    if (observer_)
        observer_->columnAboutToBeAdded(column + 1);
    // A column added after rows exist is padded with empty cells, so that every column has one
    // cell per row; column 0's size is entryCount() itself.
    if (column > 0) // the first column holds the main texts, always there
        cells_[column].grow(entryCount() - cells_[column].size());
    headers_.push_back(header);
    widths_.push_back(0);
    if (observer_)
        observer_->columnAdded();
}

void ListModel::setColumnWidth(int column, int widthTwips) {
    if (column < 1 || column > columnCount())
        throw ListModelError();
    widths_[column - 1] = widthTwips;
    if (observer_)
        observer_->columnWidthChanged(column);
}

int ListModel::columnWidth(int column) const {
    if (column < 1 || column > columnCount())
        throw ListModelError();
    return widths_[column - 1];
}

QString ListModel::headerText(int column) const {
    if (column < 1 || column > columnCount())
        throw ListModelError();
    return headers_[column - 1];
}

TextRef ListModel::storeSubText(QStringView text, int column) {
    // A text equal to this column's last stored one reuses its reference. Setting "Hex" on rows 1
    // to 1000 in turn stores one copy, not a thousand.
    if (SameText(lastText_[column], text))
        return lastRef_[column];
    lastRef_[column] = texts_.put(text, lastText_[column]);
    return lastRef_[column];
}

void ListModel::pushRow(TextRef mainText) {
    cells_[0].push(mainText);
    // Columns not yet added are skipped; when there are none, only the main text is pushed.
    for (int c = 1; c < columnCount(); ++c)
        cells_[c].push(NoText);
    if (checkBoxes_)
        checked_.push_back(false);
}

int ListModel::appendRow(const QString& mainText) {
    pushRow(texts_.put(QStringView(mainText)));
    if (observer_)
        observer_->rowsAppended();
    return entryCount();
}

int ListModel::appendRowSharing(QStringView mainText, const ListModel& source, int sourceRow) {
    // An out-of-range sourceRow passes NoText instead of throwing.
    const TextRef sourceText = sourceRow >= 1 && sourceRow <= source.entryCount()
                                   ? source.cells_[0].at(sourceRow - 1)
                                   : NoText;
    pushRow(texts_.shareOrPut(source.texts_, sourceText, mainText));
    if (observer_)
        observer_->rowsAppended();
    return entryCount();
}

template <class Texts> void ListModel::appendMainTexts(const Texts& texts) {
    // An empty batch returns without telling the observer; otherwise a whole batch makes one
    // rowsAppended.
    if (texts.empty())
        return;
    for (const auto& text : texts)
        pushRow(texts_.put(text));
    if (observer_)
        observer_->rowsAppended();
}

void ListModel::appendRows(const std::vector<QString>& mainTexts) {
    appendMainTexts(mainTexts);
}

void ListModel::appendRows(std::span<const QStringView> mainTexts) {
    appendMainTexts(mainTexts);
}

void ListModel::appendRows(std::span<const ListText> mainTexts) {
    appendMainTexts(mainTexts);
}

void ListModel::requireSubItem(int n) const {
    // n counts sub-items, so the valid range is 1 to columnCount() - 1. With no columns, no n
    // passes.
    if (n < 1 || n >= std::max(columnCount(), 1) || n >= MaxColumns)
        throw ListModelError();
}

QString ListModel::mainText(int row) const {
    return mainTextView(row).toString();
}

ListText ListModel::mainTextView(int row) const {
    requireRow(row);
    return texts_.view(cells_[0].at(row - 1));
}

qsizetype ListModel::mainTextViews(int first, std::span<ListText> into) const {
    requireRow(first);
    // Clipped to the rows left: with 10 rows, first 9 and room for 100, count is 2.
    const auto count = std::min<qsizetype>(qsizetype(into.size()), entryCount() - first + 1);
    for (qsizetype i = 0; i < count; ++i)
        into[std::size_t(i)] = texts_.view(cells_[0].at(first - 1 + int(i)));
    return count;
}

QString ListModel::subText(int row, int n) const {
    requireSubItem(n);
    return textView(row, n + 1).toString();
}

ListText ListModel::textView(int row, int column) const {
    requireRow(row);
    // Column 1, the main text, is always there; any other column is checked as sub-item column -
    // 1.
    if (column != 1)
        requireSubItem(column - 1);
    return texts_.view(cells_[column - 1].at(row - 1));
}

void ListModel::setSubText(int row, int n, const QString& text) {
    setSubText(row, n, QStringView(text));
}

void ListModel::setSubText(int row, int n, QStringView text) {
    requireRow(row);
    requireSubItem(n);
    // cells_[n] holds sub-item n because cells_[0] holds the main text; the observer gets the
    // 1-based column n + 1.
    cells_[n].set(row - 1, storeSubText(text, n));
    if (observer_)
        observer_->textChanged(row, n + 1);
}

bool ListModel::checked(int row) const {
    requireRow(row);
    // Without check boxes checked_ is empty, and the test of checkBoxes_ comes first so it is
    // never indexed.
    return checkBoxes_ && checked_[static_cast<std::size_t>(row - 1)];
}

void ListModel::setChecked(int row, bool checked) {
    setChecked(row, row, checked);
}

void ListModel::setChecked(int first, int last, bool checked) {
    requireRow(first);
    requireRow(last);
    // Both ends are checked before this, so a bad row throws even when the range is reversed or
    // the list has no check boxes.
    if (last < first || !checkBoxes_)
        return;
    // From index first - 1 up to last, not included: rows first to last.
    std::fill(checked_.begin() + (first - 1), checked_.begin() + last, checked);
    if (observer_)
        observer_->checksChanged(first, last);
}

void ListModel::removeRow(int row) {
    requireRow(row);
    if (observer_)
        observer_->rowAboutToBeRemoved(row);
    // The main text's column is erased even when no column was added.
    for (int c = 0; c < std::max(columnCount(), 1); ++c)
        cells_[c].erase(row - 1);
    if (checkBoxes_)
        checked_.erase(checked_.begin() + (row - 1));
    // The current row follows the removal. If it was the removed row there is none; if it came
    // after, it moves up. Current 5 with row 3 removed becomes 4.
    if (current_) {
        if (*current_ == row)
            current_.reset();
        else if (*current_ > row)
            --*current_;
    }
    if (observer_)
        observer_->rowRemoved();
}

void ListModel::clearRows() {
    if (observer_)
        observer_->rowsAboutToBeCleared();
    for (auto& column : cells_)
        column.clear();
    // Assigning an empty vector gives up its storage as well, which clear would keep.
    checked_ = std::vector<bool>();
    texts_.clear();
    // The last-text caches point into the store just cleared; left as they were, storeSubText
    // could hand back a reference to a text that is gone.
    std::fill(std::begin(lastRef_), std::end(lastRef_), NoText);
    std::fill(std::begin(lastText_), std::end(lastText_), ListText());
    current_.reset();
    if (observer_)
        observer_->rowsCleared();
}

void ListModel::setCurrentRow(std::optional<int> row) {
    // A row out of range leaves no current row instead of throwing.
    if (row && (*row < 1 || *row > entryCount()))
        row.reset();
    current_ = row;
}

} // namespace radixmill
