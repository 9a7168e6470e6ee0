// SPDX-License-Identifier: MIT
// The references of one column of a list, a row each. A column in which
// long runs of rows hold the same text (the conversion kind of a results
// table) keeps one reference per run; once most rows differ it keeps one
// per row.
#pragma once

#include "core/ref_blocks.h"
#include "core/text_store.h"

#include <deque>
#include <vector>

namespace radixmill {

class TextColumn {
  public:
    // `perRow`: one reference per row from the start (the rows' own texts).
    explicit TextColumn(bool perRow = false) : perRow_(perRow), dense_(perRow) {}

    // Rows are 0-based here.
    int size() const { return size_; }
    TextRef at(int row) const {
        return dense_ ? refs_[static_cast<std::size_t>(row)] : runs_[runOf(row)].ref;
    }
    void push(TextRef ref) {
        if (dense_) {
            refs_.push_back(ref);
            if (static_cast<std::size_t>(++size_) == LongColumnRows)
                useSlabsWhenLong(LongColumnRows);
        } else {
            pushToRuns(ref);
        }
    }
    // `count` more rows of the empty text.
    void grow(int count);
    void set(int row, TextRef ref);
    void erase(int row);
    void clear();

  private:
    // A column this long keeps its references in slabs made ahead.
    static constexpr std::size_t LongColumnRows = std::size_t{1} << 17;

    using Refs = std::deque<TextRef, RefAllocator<TextRef>>;

    struct Run {
        int first; // the run's first row
        TextRef ref;
    };

    void pushToRuns(TextRef ref);
    // No references, kept in slabs when `rows` is many, else on the heap.
    Refs emptyRefs(std::size_t rows);
    // Moves the references into slabs once the column is long.
    void useSlabsWhenLong(std::size_t rows);
    void setLast(TextRef ref);
    // The run that holds `row`.
    std::size_t runOf(int row) const;
    // Keeps one reference per row once runs are no saving.
    void densifyIfWorthIt();
    // Joins the run at `index` with the one before it when they are alike.
    void joinWithPrevious(std::size_t index);

    bool perRow_, dense_;
    int size_ = 0;
    RefBlocks blocks_;      // before refs_, which returns its blocks to it
    Refs refs_;             // one per row, when dense
    std::vector<Run> runs_; // else the runs, in row order
};

} // namespace radixmill
