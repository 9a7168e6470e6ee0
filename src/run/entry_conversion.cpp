// SPDX-License-Identifier: MIT
#include "run/entry_conversion.h"

#include "engine/conversion.h"
#include "engine/digits.h"

#include <algorithm>

namespace radixmill {

namespace {

template <class Action> void runStep(int label, const EntryStepFailed& failed, Action&& action) {
    try {
        action();
    } catch (...) {
        failed(label, std::current_exception());
    }
}

} // namespace

void WidenEntry(std::string_view bytes, std::u16string& number) {
    number.resize(bytes.size());
    std::transform(bytes.begin(), bytes.end(), number.begin(),
                   [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
}

void PrepareListEntry(std::u16string& number, unsigned& sourceBase, const EntryStepFailed& failed) {
    using engine::modNumberSystem::MinimalBase;
    // Digits that do not fit the source base raise it. The smallest base
    // is a whole number from 1 to 36, so it converts without loss.
    bool raise = true;
    runStep(180, failed, [&] { raise = sourceBase < MinimalBase(number); });
    if (raise)
        runStep(182, failed, [&] { sourceBase = static_cast<unsigned>(MinimalBase(number)); });
    runStep(184, failed, [&] { std::replace(number.begin(), number.end(), u' ', u'0'); });
}

void ConvertListEntry(std::u16string& number, unsigned& sourceBase, unsigned targetBase,
                      std::u16string& result, const EntryStepFailed& failed,
                      const std::exception_ptr& unavailable) {
    PrepareListEntry(number, sourceBase, failed);
    runStep(186, failed, [&] {
        result.clear();
        if (unavailable)
            std::rethrow_exception(unavailable);
        // Into the caller's string, which keeps its room from entry to entry.
        engine::modNumberSystem::ConvertNumber(number, sourceBase, targetBase, result);
    });
}

} // namespace radixmill
