// SPDX-License-Identifier: MIT
#include "input/number_list_paste.h"

#include "core/error_report.h"
#include "input/list_file.h"

namespace radixmill {

namespace {

void appendLines(Form& form, GuardedHandler& guard, const QString& text) {
    if (guard.testLine(102, [&] { return text.isEmpty(); }))
        return;
    // Waiting events run between batches: a million lines keep the window
    // answering, and whatever those events add lands after the batch before.
    guard.step(104, [&] { AppendListLines(form.listView1, text, form.events); });
}

} // namespace

void ListView1_Paste(Form& form) {
    GuardedHandler guard(form.messages, QStringLiteral("ListView1_Paste"));
    QString text;
    guard.step(100, [&] { text = form.clipboard.getText(); });
    appendLines(form, guard, text);
}

void ListView1_OLEDragDrop(Form& form, const QString& text) {
    GuardedHandler guard(form.messages, QStringLiteral("ListView1_OLEDragDrop"));
    appendLines(form, guard, text);
}

} // namespace radixmill
