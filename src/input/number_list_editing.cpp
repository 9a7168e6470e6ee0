// SPDX-License-Identifier: MIT
#include "input/number_list_editing.h"

#include "core/error_report.h"

namespace radixmill {

void PushButton6_Click(Form& form) {
    GuardedHandler guard(form.messages, QStringLiteral("PushButton6_Click"));
    QString answer;
    guard.step(100, [&] { answer = form.prompt.ask(QStringLiteral("Enter number to add: ")); });
    // An empty answer adds nothing. Any other text is appended as typed, with no check that it is
    // a number.
    if (guard.testLine(102, [&] { return answer.isEmpty(); }))
        return;
    guard.step(104, [&] { form.listView1.appendRow(answer); });
}

void PushButton1_Click(Form& form) {
    GuardedHandler guard(form.messages, QStringLiteral("PushButton1_Click"));
    guard.step(100, [&] { form.listView1.clearRows(); });
}

void PushButton7_Click(Form& form) {
    GuardedHandler guard(form.messages, QStringLiteral("PushButton7_Click"));
    // The samples go after the entries already there; they do not replace them.
    guard.step(100, [&] { form.listView1.appendRow(QStringLiteral("123")); });
    guard.step(102, [&] { form.listView1.appendRow(QStringLiteral("2")); });
    guard.step(104, [&] { form.listView1.appendRow(QStringLiteral("8000")); });
}

namespace {

// Removes the list's current item, if it has one; errors are swallowed.
void removeCurrent(ListModel& list) noexcept {
    try {
        // With no current row, nothing is removed. Whatever the removal throws is caught and
        // dropped, because the function is noexcept.
        if (const auto row = list.currentRow())
            list.removeRow(*row);
    } catch (...) {
    }
}

} // namespace

void ListView1_DblClick(Form& form) {
    removeCurrent(form.listView1);
}

void ListView2_DblClick(Form& form) {
    removeCurrent(form.listView2);
}

// Only the Delete key removes. The shift state is not looked at, so a modified Delete removes too.
void ListView1_KeyDown(Form& form, int keyCode, int /*shift: any modifiers remove too*/) {
    if (keyCode == DeleteKeyCode)
        ListView1_DblClick(form);
}

void ListView2_KeyDown(Form& form, int keyCode, int /*shift*/) {
    if (keyCode == DeleteKeyCode)
        ListView2_DblClick(form);
}

} // namespace radixmill
