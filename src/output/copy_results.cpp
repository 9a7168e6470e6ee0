// SPDX-License-Identifier: MIT
#include "output/copy_results.h"

#include "core/error_report.h"
#include "output/results_text.h"

namespace radixmill {

void CopyResultsText(const ListModel& list, Clipboard& clipboard, EventPump& events,
                     std::chrono::milliseconds pumpEvery) {
    if (list.entryCount() == 0)
        return;
    const QString text = RenderResults(list, ResultsForm::Clipboard, events, pumpEvery);
    clipboard.clear();
    clipboard.setText(text);
}

void PushButton5_Click(Form& form) {
    GuardedHandler guard(form.messages, QStringLiteral("PushButton5_Click"));
    bool copied = false;
    guard.step(106, [&] {
        CopyResultsText(form.listView2, form.clipboard, form.events);
        copied = true;
    });
    // After a failure the user has seen the report; saying "copied" as well
    // would call the failure a success.
    if (copied) {
        guard.step(108, [&] {
            form.messages.show(QStringLiteral("Results have been copied to the clipboard.") +
                               QStringLiteral("\r\r") +
                               QStringLiteral("Click a text area where you normally type and "
                                              "press Ctrl+V to paste the clipboard."));
        });
    }
}

} // namespace radixmill
