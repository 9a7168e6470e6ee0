// SPDX-License-Identifier: MIT
// What one entry of the number list becomes in the results table. The
// window's run and the command line both call this, so an entry converts
// the same way wherever it is met.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace radixmill {

// Told of each failing step (its label, the error); the rule then goes on
// with the next step, as the window's error report does.
using EntryStepFailed = std::function<void(int label, const std::exception_ptr& error)>;

// An entry of 8-bit characters (Latin-1, ASCII among them) widened into
// `number`, which keeps its room from one entry to the next: an assignment
// from byte iterators would first build a string of its own, a heap block
// for most numbers.
void WidenEntry(std::string_view bytes, std::u16string& number);

// Steps 180 to 184 alone: the row's "Number(s)" text and the source base,
// for a caller that already holds the result.
//   180  an empty text becomes "0"; do its digits need a larger source base?
//        (a failing test counts as "yes")
//   182  raise `sourceBase` to the smallest base every digit fits
//   184  every space becomes "0"
// `failed` is called only on a failure.
void PrepareListEntry(std::u16string& number, unsigned& sourceBase, const EntryStepFailed& failed);

// Turns `number` into its row text and its result: the steps above, then
//   186  convert from `sourceBase` to `targetBase`; a failure leaves the
//        result empty, never an earlier entry's result
// `number` ends as the row's "Number(s)" text and `result` as its "Result"
// text. When `unavailable` is set the conversion step fails with it (the
// kind names no pair of bases). `failed` is called only on a failure.
void ConvertListEntry(std::u16string& number, unsigned& sourceBase, unsigned targetBase,
                      std::u16string& result, const EntryStepFailed& failed,
                      const std::exception_ptr& unavailable = nullptr);

} // namespace radixmill
