// SPDX-License-Identifier: MIT
#include "run/conversion_run.h"

#include "core/error_report.h"
#include "engine/errors.h"
#include "run/conversion_kinds.h"
#include "run/entry_conversion.h"

#include <exception>
#include <string>

namespace radixmill {

namespace {

// A selector text that names none of the twelve kinds.
class UnknownKindError : public std::runtime_error {
  public:
    explicit UnknownKindError(const QString& text)
        : std::runtime_error("\"" + text.toStdString() + "\" is not a conversion kind") {}
};

// Why the conversion step cannot run: the selector names no kind. An error
// while reading the selector stands in for it, reported at the same step.
std::exception_ptr noKindError(const KindSelector& combo) {
    try {
        throw UnknownKindError(combo.currentText());
    } catch (...) {
        return std::current_exception();
    }
}

// The entry's text as the engine reads it, in a string that keeps its room
// from one entry to the next.
void readEntry(ListText text, std::u16string& number) {
    const auto size = static_cast<std::size_t>(text.size());
    if (text.isWide()) {
        number.assign(text.utf16().utf16(), size);
        return;
    }
    WidenEntry(std::string_view(text.latin1().data(), size), number);
}

} // namespace

void PushButton17_Click(Form& form) {
    ConvertNumberList(form, ConversionKinds);
}

void ConvertNumberList(Form& form, std::span<const ConversionKind> kinds) {
    GuardedHandler guard(form.messages, QStringLiteral("PushButton17_Click"));
    int count = 0, row = 0;
    unsigned sourceBase = 0, targetBase = 0;
    std::u16string number, result;
    // Made once: the entry's rules report a failing step through it.
    const EntryStepFailed failed = [&guard](int label, const std::exception_ptr& error) {
        guard.step(label, [&] { std::rethrow_exception(error); });
    };

    guard.step(100, [&] { form.pointer.setShape(PointerShape::Busy); });
    guard.step(102, [&] { count = form.listView1.entryCount(); });
    for (int i = 1; i <= count; ++i) {
        // Let the window breathe every 200 numbers, not after each one.
        guard.step(104, [&] {
            if (i % 200 == 0)
                form.events.processEvents();
        });
        guard.step(106, [&] { readEntry(form.listView1.mainTextView(i), number); });

        // The selector is read afresh for every comparison.
        bool kindFound = false;
        for (const ConversionKind& kind : kinds) {
            if (guard.testBlock(kind.testLabel, [&] {
                    return form.combo1.currentTextIs(QStringView(kind.text));
                })) {
                guard.step(kind.sourceLabel, [&] { sourceBase = kind.sourceBase; });
                guard.step(kind.targetLabel, [&] { targetBase = kind.targetBase; });
                kindFound = true;
                break;
            }
        }

        // The entry's own rules (steps 180 to 186), reported like every
        // other step of the run.
        ConvertListEntry(number, sourceBase, targetBase, result, failed,
                         kindFound ? nullptr : noKindError(form.combo1));
        // A number the rules left as it was shares the entry's stored text.
        guard.step(188, [&] {
            row = form.listView2.appendRowSharing(QStringView(number), form.listView1, i);
        });
        guard.step(190, [&] { form.listView2.setSubText(row, 1, form.combo1.currentTextView()); });
        guard.step(192, [&] { form.listView2.setSubText(row, 2, QStringView(result)); });
        guard.step(194, [&] {
            const int current = form.listView1.entryCount();
            if (current == 0)
                throw engine::DivisionByZeroError();
            form.progressBar1.setValue(static_cast<double>(i) / current * 100);
        });
        // Entries removed in a pause leave the rest of the count behind the
        // list's new end. Every further read would fail and be reported, one
        // modal report per number (a million after "Clear List" in a long
        // run, with no way out), so the run ends after the first of them.
        if (i > form.listView1.entryCount())
            break;
    }
    guard.step(198, [&] { form.pointer.setShape(PointerShape::Default); });
    guard.step(200, [&] { form.progressBar1.setValue(0); });
    guard.step(202, [&] { form.messages.show(QStringLiteral("Done.")); });
}

} // namespace radixmill
