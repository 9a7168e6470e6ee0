// SPDX-License-Identifier: MIT
// The rows and columns of one report-style list of the main window: the
// number list (one column) and the results table (three columns, check
// marks). The handlers use its 1-based operations; a view follows it through
// a ListObserver (the window's item model). Texts live in one packed store
// (see TextStore) and rows refer to them, so a table of ten million numbers
// costs little more than their digits.
#pragma once

#include "core/text_column.h"
#include "core/text_store.h"

#include <optional>
#include <QString>
#include <span>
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
    int entryCount() const { return cells_[0].size(); }
    // Appends a row with the given main text; returns its position.
    int appendRow(const QString& mainText);
    // Appends a row whose main text is `mainText`. When row `sourceRow` of
    // `source` holds the same text, the row shares that stored text rather
    // than keeping a copy.
    int appendRowSharing(QStringView mainText, const ListModel& source, int sourceRow);
    // Appends many one-text rows at once (keeps their order).
    void appendRows(const std::vector<QString>& mainTexts);
    void appendRows(std::span<const QStringView> mainTexts);
    void appendRows(std::span<const ListText> mainTexts);
    QString mainText(int row) const;
    // The main text in place, valid until the rows are next cleared: lets a
    // long list be read without a copy of every text.
    ListText mainTextView(int row) const;
    // The main texts of rows `first` onwards in place, as many as `into`
    // holds or the list has; how many. Reading a long list this way costs
    // no bounds check per row.
    qsizetype mainTextViews(int first, std::span<ListText> into) const;
    QString subText(int row, int n) const; // n from 1 to columnCount() - 1
    // The text of any column (1 for the main text) in place, like mainTextView.
    ListText textView(int row, int column) const;
    void setSubText(int row, int n, const QString& text);
    void setSubText(int row, int n, QStringView text);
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
    // Appends a row with the main text stored and every sub-text empty.
    void pushRow(TextRef mainText);
    void requireRow(int row) const {
        if (row < 1 || row > entryCount())
            throw ListModelError();
    }
    void requireSubItem(int n) const;
    TextRef storeSubText(QStringView text, int column);
    template <class Texts> void appendMainTexts(const Texts& texts);

    bool checkBoxes_;
    ListObserver* observer_ = nullptr;
    std::vector<QString> headers_;
    std::vector<int> widths_;
    TextStore texts_;
    // Column by column (0-based rows); columns that were not added hold
    // nothing. The main texts have a reference each; a sub-text column keeps
    // runs of rows alike as one.
    TextColumn cells_[MaxColumns] = {TextColumn(true), TextColumn(), TextColumn(), TextColumn()};
    // Only in a list with check boxes; a bit a row.
    std::vector<bool> checked_;
    // The last sub-text stored per column: a repeat (the conversion kind on
    // every row of a run) shares it instead of taking new room. Its text is
    // kept in place beside it, so the test costs no read of the store.
    TextRef lastRef_[MaxColumns] = {NoText, NoText, NoText, NoText};
    ListText lastText_[MaxColumns];
    std::optional<int> current_;
};

} // namespace radixmill
