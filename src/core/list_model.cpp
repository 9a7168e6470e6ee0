// SPDX-License-Identifier: MIT
#include "core/list_model.h"

#include <algorithm>
#include <cstring>

namespace radixmill {

// Texts packed one after another into large chunks of UTF-16 units, each
// preceded by its length in two units. A text never straddles two chunks;
// one longer than a chunk gets a chunk of its own. Nothing is freed until the
// whole store is cleared: rows go away one by one only through the user.
class ListModel::TextStore {
  public:
    static constexpr std::size_t ChunkUnits = std::size_t{1} << 20;
    static constexpr std::size_t FirstChunkUnits = 1024;
    static constexpr std::uint32_t NoChunk = 0xFFFFFFFFu;

    TextRef put(QStringView text) {
        const auto length = static_cast<std::size_t>(text.size());
        if (length == 0)
            return {NoChunk, 0};
        const std::size_t need = length + 2;
        if (chunks_.empty() || used_ + need > capacity_) {
            // Chunks start small and double up to ChunkUnits: a short list
            // takes little room, a long one few allocations.
            const std::size_t grown =
                chunks_.empty() ? FirstChunkUnits : std::min(ChunkUnits, capacity_ * 2);
            capacity_ = std::max(grown, need);
            chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(capacity_));
            used_ = 0;
        }
        char16_t* at = chunks_.back().get() + used_;
        at[0] = static_cast<char16_t>(length & 0xFFFF);
        at[1] = static_cast<char16_t>(length >> 16);
        std::memcpy(at + 2, text.utf16(), length * sizeof(char16_t));
        TextRef ref{static_cast<std::uint32_t>(chunks_.size() - 1),
                    static_cast<std::uint32_t>(used_)};
        used_ += need;
        return ref;
    }

    QStringView view(TextRef ref) const {
        if (ref.chunk == NoChunk)
            return {};
        const char16_t* at = chunks_[ref.chunk].get() + ref.offset;
        const std::size_t length = at[0] | (static_cast<std::size_t>(at[1]) << 16);
        return QStringView(at + 2, static_cast<qsizetype>(length));
    }

    QString get(TextRef ref) const { return view(ref).toString(); }

    void clear() {
        chunks_.clear();
        used_ = capacity_ = 0;
    }

  private:
    std::vector<std::unique_ptr<char16_t[]>> chunks_;
    std::size_t used_ = 0, capacity_ = 0;
};

ListModel::ListModel(bool checkBoxes)
    : checkBoxes_(checkBoxes), texts_(std::make_unique<TextStore>()) {
    for (auto& ref : lastRef_)
        ref.chunk = TextStore::NoChunk;
}

ListModel::~ListModel() = default;

void ListModel::addColumn(const QString& header) {
    if (columnCount() >= MaxColumns)
        throw std::runtime_error("Too many columns");
    const int column = columnCount();
    if (observer_)
        observer_->columnAboutToBeAdded(column + 1);
    if (column > 0) // the first column holds the main texts, always there
        cells_[column].resize(cells_[0].size());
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

ListModel::TextRef ListModel::storeSubText(const QString& text, int column) {
    if (text == lastText_[column])
        return lastRef_[column];
    lastText_[column] = text;
    lastRef_[column] = texts_->put(text);
    return lastRef_[column];
}

void ListModel::pushRow(QStringView mainText) {
    cells_[0].push_back(texts_->put(mainText));
    for (int c = 1; c < columnCount(); ++c)
        cells_[c].emplace_back();
    checked_.push_back(false);
}

int ListModel::appendRow(const QString& mainText) {
    pushRow(mainText);
    if (observer_)
        observer_->rowsAppended();
    return entryCount();
}

template <class Texts> void ListModel::appendMainTexts(const Texts& texts) {
    if (texts.empty())
        return;
    for (const auto& text : texts)
        pushRow(text);
    if (observer_)
        observer_->rowsAppended();
}

void ListModel::appendRows(const std::vector<QString>& mainTexts) {
    appendMainTexts(mainTexts);
}

void ListModel::appendRows(const std::vector<QStringView>& mainTexts) {
    appendMainTexts(mainTexts);
}

void ListModel::requireRow(int row) const {
    if (row < 1 || row > entryCount())
        throw ListModelError();
}

void ListModel::requireSubItem(int n) const {
    if (n < 1 || n >= std::max(columnCount(), 1) || n >= MaxColumns)
        throw ListModelError();
}

QString ListModel::mainText(int row) const {
    return mainTextView(row).toString();
}

QStringView ListModel::mainTextView(int row) const {
    requireRow(row);
    return texts_->view(cell(row - 1, 0));
}

QString ListModel::subText(int row, int n) const {
    requireSubItem(n);
    return textView(row, n + 1).toString();
}

QStringView ListModel::textView(int row, int column) const {
    requireRow(row);
    if (column != 1)
        requireSubItem(column - 1);
    return texts_->view(cell(row - 1, column - 1));
}

void ListModel::setSubText(int row, int n, const QString& text) {
    requireRow(row);
    requireSubItem(n);
    cell(row - 1, n) = storeSubText(text, n);
    if (observer_)
        observer_->textChanged(row, n + 1);
}

bool ListModel::checked(int row) const {
    requireRow(row);
    return checked_[static_cast<std::size_t>(row - 1)];
}

void ListModel::setChecked(int row, bool checked) {
    setChecked(row, row, checked);
}

void ListModel::setChecked(int first, int last, bool checked) {
    requireRow(first);
    requireRow(last);
    if (last < first)
        return;
    std::fill(checked_.begin() + (first - 1), checked_.begin() + last, checked);
    if (observer_)
        observer_->checksChanged(first, last);
}

void ListModel::removeRow(int row) {
    requireRow(row);
    if (observer_)
        observer_->rowAboutToBeRemoved(row);
    for (auto& column : cells_)
        if (!column.empty())
            column.erase(column.begin() + (row - 1));
    checked_.erase(checked_.begin() + (row - 1));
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
    checked_.clear();
    texts_->clear();
    for (int c = 0; c < MaxColumns; ++c) {
        lastText_[c].clear();
        lastRef_[c].chunk = TextStore::NoChunk;
    }
    current_.reset();
    if (observer_)
        observer_->rowsCleared();
}

void ListModel::setCurrentRow(std::optional<int> row) {
    if (row && (*row < 1 || *row > entryCount()))
        row.reset();
    current_ = row;
}

} // namespace radixmill
