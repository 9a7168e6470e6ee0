// SPDX-License-Identifier: MIT
#include "core/list_view.h"

#include <algorithm>
#include <cstring>

namespace radixmill {

// Texts packed one after another into large chunks of UTF-16 units, each
// preceded by its length in two units. A text never straddles two chunks;
// one longer than a chunk gets a chunk of its own. Nothing is freed until the
// whole store is cleared: rows go away one by one only through the user.
class ListView::TextStore {
  public:
    // The cap that chunk sizes double up to: 1,048,576 units, which is 2 MiB of UTF-16.
    static constexpr std::size_t ChunkUnits = std::size_t{1} << 20;
    static constexpr std::size_t FirstChunkUnits = 1024;
    // Marks the empty text, which has no place in any chunk; TextRef's default chunk has the same
    // value.
    static constexpr std::uint32_t NoChunk = 0xFFFFFFFFu;

    // Example: "abc" takes 5 units, the length 3 and 0 and then the three characters. The returned
    // reference points at the length, not at the text.
    TextRef put(QStringView text) {
        const auto length = static_cast<std::size_t>(text.size());
        if (length == 0)
            return {NoChunk, 0};
        const std::size_t need = length + 2;
        // When the text doesn't fit, the rest of the old chunk stays unused. Chunk sizes run 1024,
        // 2048, 4096 and so on, up to ChunkUnits.
        if (chunks_.empty() || used_ + need > capacity_) {
            // Chunks start small and double up to ChunkUnits: a short list
            // takes little room, a long one few allocations.
            const std::size_t grown =
                chunks_.empty() ? FirstChunkUnits : std::min(ChunkUnits, capacity_ * 2);
            // A text longer than the grown size gets a chunk sized just for it: 2,000,000 units
            // gives a chunk of 2,000,002.
            capacity_ = std::max(grown, need);
            // The units are left uninitialised; only the parts written by put are ever read.
            chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(capacity_));
            used_ = 0;
        }
        char16_t* at = chunks_.back().get() + used_;
        // The length goes in as 32 bits, low half first: 70000 is stored as 4464 and 1, because
        // 70000 = 65536 + 4464.
        at[0] = static_cast<char16_t>(length & 0xFFFF);
        at[1] = static_cast<char16_t>(length >> 16);
        std::memcpy(at + 2, text.utf16(), length * sizeof(char16_t));
        TextRef ref{static_cast<std::uint32_t>(chunks_.size() - 1),
                    static_cast<std::uint32_t>(used_)};
        used_ += need;
        return ref;
    }

    // Chunks are separate arrays, so later puts never move existing text. A view stays readable
    // until clear frees the chunks.
    QStringView view(TextRef ref) const {
        if (ref.chunk == NoChunk)
            return {};
        const char16_t* at = chunks_[ref.chunk].get() + ref.offset;
        const std::size_t length = at[0] | (static_cast<std::size_t>(at[1]) << 16);
        return QStringView(at + 2, static_cast<qsizetype>(length));
    }

    QString get(TextRef ref) const { return view(ref).toString(); }

    // Every TextRef handed out before this points into freed memory, so callers must drop or reset
    // theirs.
    void clear() {
        chunks_.clear();
        used_ = capacity_ = 0;
    }

  private:
    std::vector<std::unique_ptr<char16_t[]>> chunks_;
    // These describe only the last chunk, the only one still filled.
    std::size_t used_ = 0, capacity_ = 0;
};

ListView::ListView(bool checkBoxes, QObject* parent)
    : QAbstractItemModel(parent), checkBoxes_(checkBoxes), texts_(std::make_unique<TextStore>()) {
    // Each column's last sub-text starts as the empty text with no chunk, so an empty first
    // sub-text takes the cached path without being stored.
    for (auto& ref : lastRef_)
        ref.chunk = TextStore::NoChunk;
    announceTimer_.setSingleShot(true);
    connect(&announceTimer_, &QTimer::timeout, this, &ListView::announceRows);
}

ListView::~ListView() = default;

// Rows waiting to be announced are announced first, so the view knows every row before the column
// count changes. Past MaxColumns this throws a plain runtime_error.
void ListView::addColumn(const QString& header) {
    if (columnCount() >= MaxColumns)
        throw std::runtime_error("Too many columns");
    announceRows();
    const int column = columnCount();
    beginInsertColumns({}, column, column);
    // `column` is the count before adding. Column 0 is already as long as the row list; a later
    // column gets an empty reference for each existing row.
    if (column > 0) // the first column holds the main texts, always there
        cells_[column].resize(cells_[0].size());
    headers_.push_back(header);
    widths_.push_back(0);
    endInsertColumns();
}

// Positions are 1-based, and widths_ and the header sections are 0-based.
void ListView::setColumnWidth(int column, int widthTwips) {
    if (column < 1 || column > columnCount())
        throw ListViewError();
    widths_[column - 1] = widthTwips;
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

int ListView::columnWidth(int column) const {
    if (column < 1 || column > columnCount())
        throw ListViewError();
    return widths_[column - 1];
}

QString ListView::headerText(int column) const {
    if (column < 1 || column > columnCount())
        throw ListViewError();
    return headers_[column - 1];
}

// This is a one-entry cache per column, so only back-to-back repeats share storage. "Hex" on every
// row is stored once, but A, B, A stores A twice.
ListView::TextRef ListView::storeSubText(const QString& text, int column) {
    if (text == lastText_[column])
        return lastRef_[column];
    lastText_[column] = text;
    lastRef_[column] = texts_->put(text);
    return lastRef_[column];
}

QString ListView::textOf(TextRef ref) const {
    return texts_->get(ref);
}

// Every added column grows by one cell, so all added columns stay as long as column 0. The view is
// not told; the caller does that.
void ListView::pushRow(QStringView mainText) {
    cells_[0].push_back(texts_->put(mainText));
    for (int c = 1; c < columnCount(); ++c)
        cells_[c].emplace_back();
    checked_.push_back(false);
}

// This rowCount() counts all rows, including ones not yet announced, so the result is the new
// row's 1-based position.
int ListView::appendRow(const QString& mainText) {
    pushRow(mainText);
    rowsAppended();
    return rowCount();
}

// However many texts there are, the view gets one announcement decision; an empty batch changes
// nothing and starts no timer.
template <class Texts> void ListView::appendMainTexts(const Texts& texts) {
    if (texts.empty())
        return;
    for (const auto& text : texts)
        pushRow(text);
    rowsAppended();
}

void ListView::setViewUpdateInterval(std::chrono::milliseconds least,
                                     std::chrono::nanoseconds perRow) {
    updateInterval_ = least;
    updatePerRow_ = perRow;
    // A zero minimum announces any waiting rows now.
    if (least.count() == 0)
        announceRows();
}

// A running timer already covers these rows. Example: least 100 ms, perRow 2000 ns and 200,000
// announced rows give max(100, 400) = 400 ms. If 150 ms have passed since the last announcement,
// the timer is set for 250 ms.
void ListView::rowsAppended() {
    if (announceTimer_.isActive())
        return;
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const milliseconds interval =
        std::max(updateInterval_, duration_cast<milliseconds>(updatePerRow_ * announced_));
    // The clock is invalid until the first announcement; -1 sends the first append down the
    // immediate path.
    const qint64 since = sinceAnnounced_.isValid() ? sinceAnnounced_.elapsed() : -1;
    // An empty view is told at once: its layout asks for the first row even
    // when it counts none, and must not find one it was not told of.
    if (interval.count() == 0 || announced_ == 0 || since < 0 || since >= interval.count()) {
        announceRows();
        return;
    }
    announceTimer_.start(interval - milliseconds(since));
}

void ListView::announceRows() {
    // Stopping the timer first stops a pending timeout from firing for rows this call already
    // covers.
    announceTimer_.stop();
    const int count = rowCount();
    if (announced_ < count && !announcing_) {
        // The rows are in place already; the view counts them from here on.
        announcing_ = true;
        beginInsertRows({}, announced_, count - 1);
        // The count is raised before endInsertRows, so the view reads the new count when the
        // insertion completes.
        announced_ = count;
        endInsertRows();
        announcing_ = false;
        sinceAnnounced_.start();
    }
}

void ListView::appendRows(const std::vector<QString>& mainTexts) {
    appendMainTexts(mainTexts);
}

void ListView::appendRows(const std::vector<QStringView>& mainTexts) {
    appendMainTexts(mainTexts);
}

// The check uses the full row count, so rows not yet shown to the view can be used too.
void ListView::requireRow(int row) const {
    if (row < 1 || row > rowCount())
        throw ListViewError();
}

void ListView::requireSubItem(int n) const {
    // With 3 columns, n may be 1 or 2. With no columns added, max gives 1 and no n passes.
    if (n < 1 || n >= std::max(columnCount(), 1) || n >= MaxColumns)
        throw ListViewError();
}

QString ListView::mainText(int row) const {
    requireRow(row);
    return textOf(cell(row - 1, 0));
}

QStringView ListView::mainTextView(int row) const {
    requireRow(row);
    return texts_->view(cell(row - 1, 0));
}

QString ListView::subText(int row, int n) const {
    requireRow(row);
    requireSubItem(n);
    return textOf(cell(row - 1, n));
}

void ListView::setSubText(int row, int n, const QString& text) {
    requireRow(row);
    requireSubItem(n);
    cell(row - 1, n) = storeSubText(text, n);
    // A row the view hasn't been told of is read fresh when it is announced, so it needs no change
    // signal.
    if (row <= announced_) {
        const QModelIndex changed = createIndex(row - 1, n);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

bool ListView::checked(int row) const {
    requireRow(row);
    return checked_[static_cast<std::size_t>(row - 1)];
}

void ListView::setChecked(int row, bool checked) {
    requireRow(row);
    setChecked(row, row, checked);
}

// Both ends are checked before their order, so a reversed pair of valid rows does nothing.
// Announcing first makes every index in the signal a row the view knows.
void ListView::setChecked(int first, int last, bool checked) {
    requireRow(first);
    requireRow(last);
    if (last < first)
        return;
    announceRows();
    for (int row = first; row <= last; ++row)
        checked_[static_cast<std::size_t>(row - 1)] = checked;
    emit dataChanged(createIndex(first - 1, 0), createIndex(last - 1, 0), {Qt::CheckStateRole});
}

void ListView::removeRow(int row) {
    requireRow(row);
    // After announcing, announced_ equals the row count, so the decrement below keeps the two
    // equal. The removed texts stay in the store until clearRows.
    announceRows();
    beginRemoveRows({}, row - 1, row - 1);
    for (auto& column : cells_)
        if (!column.empty())
            column.erase(column.begin() + (row - 1));
    checked_.erase(checked_.begin() + (row - 1));
    --announced_;
    // Example: with row 5 current, removing row 3 makes row 4 current, and removing row 5 leaves
    // no current row.
    if (current_) {
        if (*current_ == row)
            current_.reset();
        else if (*current_ > row)
            --*current_;
    }
    endRemoveRows();
}

// The store is freed here, so each column's cached reference would point into freed chunks. Cache
// and text are reset together to the empty text. With announced_ at zero, the next append is
// announced at once.
void ListView::clearRows() {
    beginResetModel();
    for (auto& column : cells_)
        column.clear();
    checked_.clear();
    texts_->clear();
    for (int c = 0; c < MaxColumns; ++c) {
        lastText_[c].clear();
        lastRef_[c].chunk = TextStore::NoChunk;
    }
    current_.reset();
    announceTimer_.stop();
    announced_ = 0;
    endResetModel();
}

void ListView::setCurrentRow(std::optional<int> row) {
    // A row outside 1 to the full row count becomes no current row rather than an error.
    if (row && (*row < 1 || *row > rowCount()))
        row.reset();
    current_ = row;
}

QModelIndex ListView::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 ||
        column >= std::max(columnCount(), 1))
        return {};
    // Code other than the view asks for a row the view was not told of yet:
    // tell it first, so both count the same rows.
    if (row >= announced_)
        const_cast<ListView*>(this)->announceRows();
    return createIndex(row, column);
}

QModelIndex ListView::parent(const QModelIndex&) const {
    return {};
}

int ListView::rowCount(const QModelIndex& parent) const {
    // The view is given only the announced rows; this is a flat list, so no row has children.
    return parent.isValid() ? 0 : announced_;
}

int ListView::columnCount(const QModelIndex& parent) const {
    // At least one column is reported, so the main texts show even before addColumn.
    return parent.isValid() ? 0 : std::max(columnCount(), 1);
}

QVariant ListView::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return textOf(cell(index.row(), index.column()));
    // Only column 0 of a list with check boxes reports a check state.
    if (role == Qt::CheckStateRole && checkBoxes_ && index.column() == 0)
        return checked_[static_cast<std::size_t>(index.row())] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ListView::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || !checkBoxes_ || index.column() != 0)
        return false;
    // Any state other than Qt::Checked unchecks the row. The view's 0-based row is turned into the
    // 1-based position that setChecked expects.
    setChecked(index.row() + 1, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ListView::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (checkBoxes_ && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ListView::headerData(int section, Qt::Orientation orientation, int role) const {
    // Sections are 0-based into headers_; with no columns added, nothing is returned.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount())
        return headers_[static_cast<std::size_t>(section)];
    return {};
}

} // namespace radixmill
