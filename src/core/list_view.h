// SPDX-License-Identifier: MIT
// The report-style list view that both lists of the main window rest on: the
// number list (one column) and the results table (three columns, check marks).
// A Qt item model, so a QTreeView shows it; the handlers use the 1-based
// operations below. Texts live in one shared character store, so a table of
// a million rows stays small.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <stdexcept>
#include <vector>

namespace radixmill {

// Reading or removing a row that is not there.
class ListViewError : public std::runtime_error {
  public:
    ListViewError() : std::runtime_error("Index out of bounds") {}
};

class ListView : public QAbstractItemModel {
    Q_OBJECT
  public:
    // Rows of a list view with check boxes carry a user-settable check mark.
    explicit ListView(bool checkBoxes = false, QObject* parent = nullptr);
    ~ListView() override;

    // Columns.
    void addColumn(const QString& header);
    void setColumnWidth(int column, int widthTwips); // 1-based
    int columnWidth(int column) const;               // 1-based, twips
    int columnCount() const { return static_cast<int>(headers_.size()); }
    QString headerText(int column) const; // 1-based

    // Rows; positions are 1-based.
    int rowCount() const { return static_cast<int>(cells_[0].size()); }
    // Appends a row with the given main text; returns its position.
    int appendRow(const QString& mainText);
    // Appends many one-text rows at once (keeps their order).
    void appendRows(const std::vector<QString>& mainTexts);
    void appendRows(const std::vector<QStringView>& mainTexts);
    QString mainText(int row) const;
    // The main text in place, valid until the rows next change: lets a long
    // list be read without a copy of every text.
    QStringView mainTextView(int row) const;
    QString subText(int row, int n) const; // n from 1 to columnCount() - 1
    void setSubText(int row, int n, const QString& text);
    bool checked(int row) const;
    void setChecked(int row, bool checked); // what the user does by ticking
    // Sets the mark of rows first to last at once (one change for a view).
    void setChecked(int first, int last, bool checked);
    void removeRow(int row);
    void clearRows();

    // The current item: at most one row, or none.
    std::optional<int> currentRow() const { return current_; }
    void setCurrentRow(std::optional<int> row);

    // A view is told of appended rows at most once per interval (the first
    // append after a quiet interval, or into an empty view, at once; the
    // rest when the interval ends), so a long run or load costs the view one
    // layout and paint per interval, not one per pause. A view lays out all
    // its rows each time, so the interval grows with them: at least `least`,
    // and `perRow` for every row the view holds. Every other change, and any
    // index asked for a row the view was not yet told of, tells it first.
    // Zero: at every append.
    void setViewUpdateInterval(std::chrono::milliseconds least,
                               std::chrono::nanoseconds perRow = {});
    // Tells the view of every row appended so far.
    void announceRows();

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The most columns a list view can have.
    static constexpr int MaxColumns = 4;

  private:
    class TextStore;
    // Where a text sits in the store (see TextStore); empty texts take no room
    // (no chunk).
    struct TextRef {
        std::uint32_t chunk = 0xFFFFFFFFu;
        std::uint32_t offset = 0;
    };

    // Appends a row with the main text stored and every sub-text empty.
    void pushRow(QStringView mainText);
    TextRef& cell(int row, int column) { return cells_[column][static_cast<std::size_t>(row)]; }
    const TextRef& cell(int row, int column) const {
        return cells_[column][static_cast<std::size_t>(row)];
    }
    void requireRow(int row) const;
    void requireSubItem(int n) const;
    QString textOf(TextRef ref) const;
    TextRef storeSubText(const QString& text, int column);
    template <class Texts> void appendMainTexts(const Texts& texts);
    // After rows were appended: tell the view now or when the interval ends.
    void rowsAppended();

    bool checkBoxes_;
    std::vector<QString> headers_;
    std::vector<int> widths_;
    std::unique_ptr<TextStore> texts_;
    // Column by column (0-based rows): the number list keeps one reference a
    // row, not one for every column a list view could have. Columns that
    // were not added hold nothing.
    std::deque<TextRef> cells_[MaxColumns];
    std::deque<bool> checked_;
    // The last sub-text stored per column: a repeat (the conversion kind on
    // every row of a run) shares it instead of taking new room.
    QString lastText_[MaxColumns];
    TextRef lastRef_[MaxColumns];
    std::optional<int> current_;
    // Rows 0 to announced_ - 1 are the ones the view was told of.
    int announced_ = 0;
    bool announcing_ = false;
    std::chrono::milliseconds updateInterval_{0};
    std::chrono::nanoseconds updatePerRow_{0};
    QTimer announceTimer_;
    QElapsedTimer sinceAnnounced_;
};

} // namespace radixmill
