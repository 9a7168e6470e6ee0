// SPDX-License-Identifier: MIT
#include "output/clear_results.h"

#include "core/error_report.h"

namespace radixmill {

// Only the results table's rows are cleared, under a guard named for this handler.
void PushButton2_Click(Form& form) {
    GuardedHandler guard(form.messages, QStringLiteral("PushButton2_Click"));
    guard.step(100, [&] { form.listView2.clearRows(); });
}

} // namespace radixmill
