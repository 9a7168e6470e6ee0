// SPDX-License-Identifier: MIT
#include "run/entry_conversion.h"

#include "engine/conversion.h"
#include "engine/digits.h"

#include <algorithm>
#include <charconv>

namespace radixmill {

namespace {

// A base as the engine takes it: its whole value in decimal digits.
class BaseText {
  public:
    explicit BaseText(double base) {
        char digits[32];
        char* end;
        if (base >= 0 && base < 1e9 && base == static_cast<double>(static_cast<long>(base)))
            end = std::to_chars(digits, digits + sizeof digits, static_cast<long>(base)).ptr;
        else
            end = std::to_chars(digits, digits + sizeof digits, base, std::chars_format::fixed, 0)
                      .ptr;
        size_ = static_cast<std::size_t>(end - digits);
        std::copy(digits, end, text_);
    }
    std::u16string_view view() const { return {text_, size_}; }

  private:
    char16_t text_[32];
    std::size_t size_;
};

template <class Action> void runStep(int label, const EntryStepFailed& failed, Action&& action) {
    try {
        action();
    } catch (...) {
        failed(label, std::current_exception());
    }
}

} // namespace

void PrepareListEntry(std::u16string& number, double& sourceBase, const EntryStepFailed& failed) {
    using engine::modNumberSystem::MinimalBase;
    // Digits that do not fit the source base raise it.
    bool raise = true;
    runStep(180, failed, [&] { raise = sourceBase < MinimalBase(number); });
    if (raise)
        runStep(182, failed, [&] { sourceBase = MinimalBase(number); });
    runStep(184, failed, [&] { std::replace(number.begin(), number.end(), u' ', u'0'); });
}

void ConvertListEntry(std::u16string& number, double& sourceBase, double targetBase,
                      std::u16string& result, const EntryStepFailed& failed,
                      const std::exception_ptr& unavailable) {
    PrepareListEntry(number, sourceBase, failed);
    runStep(186, failed, [&] {
        result.clear();
        if (unavailable)
            std::rethrow_exception(unavailable);
        result = engine::modNumberSystem::ConvertNumber(number, BaseText(sourceBase).view(),
                                                        BaseText(targetBase).view());
    });
}

} // namespace radixmill
