// SPDX-License-Identifier: MIT
#include "core/text_column.h"

#include <algorithm>

namespace radixmill {

// Finds the last run that starts at or before `row`. With runs starting at 0, 5 and 9, row 7 makes
// upper_bound stop at index 2, so this returns run 1. It needs a first run starting at 0 and a row
// of at least 0.
std::size_t TextColumn::runOf(int row) const {
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), row,
                                        [](int r, const Run& run) { return r < run.first; });
    return static_cast<std::size_t>(after - runs_.begin()) - 1;
}

void TextColumn::pushToRuns(TextRef ref) {
    // A run ends where the next one begins, or at size_, so a row with the last run's ref only
    // extends that run.
    if (runs_.empty() || runs_.back().ref != ref)
        runs_.push_back({size_, ref});
    ++size_;
    densifyIfWorthIt();
}

void TextColumn::grow(int count) {
    if (count <= 0)
        return;
    if (dense_) {
        useSlabsWhenLong(static_cast<std::size_t>(size_) + static_cast<std::size_t>(count));
        refs_.insert(refs_.end(), static_cast<std::size_t>(count), NoText);
    } else if (runs_.empty() || runs_.back().ref != NoText) {
        runs_.push_back({size_, NoText});
    }
    size_ += count;
}

void TextColumn::set(int row, TextRef ref) {
    if (dense_) {
        refs_[static_cast<std::size_t>(row)] = ref;
        return;
    }
    if (row == size_ - 1) {
        setLast(ref);
        return;
    }
    std::size_t index = runOf(row);
    if (runs_[index].ref == ref)
        return;
    // Run [3, 10) holding A, set row 5 to B: a {6, A} run is inserted, then {5, B} before it,
    // giving [3, A], [5, B], [6, A].
    const int end = index + 1 < runs_.size() ? runs_[index + 1].first : size_;
    // The run splits around the row: [first, row), [row], [row + 1, end).
    if (row + 1 < end)
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                     {row + 1, runs_[index].ref});
    if (runs_[index].first < row) {
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1, {row, ref});
        ++index;
    } else {
        runs_[index].ref = ref;
    }
    // The run after is joined first, so that erasing it leaves `index` still naming the set row's
    // run for the second join.
    if (index + 1 < runs_.size())
        joinWithPrevious(index + 1);
    joinWithPrevious(index);
    densifyIfWorthIt();
}

void TextColumn::setLast(TextRef ref) {
    // A run sets the rows it appends: the common case, at the end of the runs.
    Run& last = runs_.back();
    if (last.ref == ref)
        return;
    // If the last run spans more rows, the last row gets a run of its own. Otherwise it is a
    // one-row run that either folds into the run before or takes the new ref.
    if (last.first < size_ - 1)
        runs_.push_back({size_ - 1, ref});
    else if (runs_.size() > 1 && runs_[runs_.size() - 2].ref == ref)
        runs_.pop_back();
    else
        last.ref = ref;
    densifyIfWorthIt();
}

void TextColumn::erase(int row) {
    // size_ drops first, so that the last run's end below is taken on the shortened column.
    --size_;
    if (dense_) {
        refs_.erase(refs_.begin() + row);
        return;
    }
    const std::size_t index = runOf(row);
    // The runs after the erased row start one row earlier.
    for (std::size_t i = index + 1; i < runs_.size(); ++i)
        --runs_[i].first;
    const int end = index + 1 < runs_.size() ? runs_[index + 1].first : size_;
    if (runs_[index].first == end) { // the run was that one row
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
        if (index < runs_.size())
            joinWithPrevious(index);
    }
}

void TextColumn::joinWithPrevious(std::size_t index) {
    if (index > 0 && index < runs_.size() && runs_[index - 1].ref == runs_[index].ref)
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TextColumn::densifyIfWorthIt() {
    // A run costs two references; past a quarter of the rows the runs cost
    // more than one reference a row, and every change gets slower.
    if (dense_ || runs_.size() < 64 || runs_.size() * 4 < static_cast<std::size_t>(size_))
        return;
    refs_ = emptyRefs(static_cast<std::size_t>(size_));
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const int end = i + 1 < runs_.size() ? runs_[i + 1].first : size_;
        // Each run expands into `end - first` copies of its ref.
        refs_.insert(refs_.end(), static_cast<std::size_t>(end - runs_[i].first), runs_[i].ref);
    }
    runs_ = std::vector<Run>();
    dense_ = true;
}

TextColumn::Refs TextColumn::emptyRefs(std::size_t rows) {
    return Refs(RefAllocator<TextRef>(rows >= LongColumnRows ? &blocks_ : nullptr));
}

void TextColumn::useSlabsWhenLong(std::size_t rows) {
    if (rows < LongColumnRows || refs_.get_allocator().blocks())
        return;
    // Move assignment carries the slab allocator over, since it propagates. The old heap blocks
    // are freed, and later blocks come from slabs.
    Refs moved(refs_.begin(), refs_.end(), RefAllocator<TextRef>(&blocks_));
    refs_ = std::move(moved);
}

void TextColumn::clear() {
    // The moved-in allocator has no blocks. The old deque hands its blocks back to blocks_ as it
    // goes.
    refs_ = Refs(); // lets the slabs go
    runs_ = std::vector<Run>();
    size_ = 0;
    // The column returns to the form it was constructed with.
    dense_ = perRow_;
}

} // namespace radixmill
