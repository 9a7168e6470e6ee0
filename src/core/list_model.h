// SPDX-License-Identifier: MIT
// The rows and columns of one report-style list of the main window: the
// number list (one column) and the results table (three columns, check
// marks). The handlers use its 1-based operations; a view follows it through
// a ListObserver (the window's item model). Texts live in one shared
// character store, so a table of a million rows stays small.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <QString>
#include <stdexcept>
#include <vector>

namespace radixmill {

// Reading or removing a row that is not there.
class ListModelError : public std::runtime_error {
  public:
    ListModelError() : std::runtime_error("Index out of bounds") {}
};

// Told of every change of a list, so that a view can follow it: before a
// column is added, a row goes or the rows are cleared, and after anything
// else. Positions are 1-based, as in the list.
class ListObserver {
  public:
    virtual void columnAboutToBeAdded(int column) = 0;
    virtual void columnAdded() = 0;
    virtual void columnWidthChanged(int column) = 0;
    virtual void rowsAppended() = 0;
    virtual void rowAboutToBeRemoved(int row) = 0;
    virtual void rowRemoved() = 0;
    virtual void rowsAboutToBeCleared() = 0;
    virtual void rowsCleared() = 0;
    virtual void textChanged(int row, int column) = 0;
    virtual void checksChanged(int first, int last) = 0;

  protected:
    ~ListObserver() = default;
};

class ListModel {
  public:
    // Rows of a list with check boxes carry a user-settable check mark.
    explicit ListModel(bool checkBoxes = false);
    ~ListModel();
    ListModel(const ListModel&) = delete;
    ListModel& operator=(const ListModel&) = delete;

    // At most one observer; nullptr for none.
    void setObserver(ListObserver* observer) { observer_ = observer; }
    bool hasCheckBoxes() const { return checkBoxes_; }

    // Columns.
    void addColumn(const QString& header);
    void setColumnWidth(int column, int widthTwips); // 1-based
    int columnWidth(int column) const;               // 1-based, twips
    int columnCount() const { return static_cast<int>(headers_.size()); }
    QString headerText(int column) const; // 1-based

    // Entries (rows); positions are 1-based.
    int entryCount() const { return static_cast<int>(cells_[0].size()); }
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
    // The text of any column (1 for the main text) in place, like mainTextView.
    QStringView textView(int row, int column) const;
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

    // The most columns a list can have.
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
    TextRef storeSubText(const QString& text, int column);
    template <class Texts> void appendMainTexts(const Texts& texts);

    bool checkBoxes_;
    ListObserver* observer_ = nullptr;
    std::vector<QString> headers_;
    std::vector<int> widths_;
    std::unique_ptr<TextStore> texts_;
    // Column by column (0-based rows): the number list keeps one reference a
    // row, not one for every column a list could have. Columns that were not
    // added hold nothing.
    std::deque<TextRef> cells_[MaxColumns];
    std::deque<bool> checked_;
    // The last sub-text stored per column: a repeat (the conversion kind on
    // every row of a run) shares it instead of taking new room.
    QString lastText_[MaxColumns];
    TextRef lastRef_[MaxColumns];
    std::optional<int> current_;
};

} // namespace radixmill
