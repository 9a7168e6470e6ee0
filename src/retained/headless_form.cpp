// SPDX-License-Identifier: MIT
#include "retained/headless_form.h"

#include "output/results_text.h"

namespace radixmill {

// The number list gets one column, named like the results table's first; the results table gets
// every title.
HeadlessForm::HeadlessForm() {
    listView1.addColumn(ResultsColumnTitles[0].toString());
    for (const QStringView title : ResultsColumnTitles)
        listView2.addColumn(title.toString());
}

} // namespace radixmill
