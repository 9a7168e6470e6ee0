// SPDX-License-Identifier: MIT
#include "retained/headless_form.h"

namespace radixmill {

HeadlessForm::HeadlessForm() {
    listView1.addColumn(QStringLiteral("Number(s)"));
    listView2.addColumn(QStringLiteral("Number(s)"));
    listView2.addColumn(QStringLiteral("Conversion"));
    listView2.addColumn(QStringLiteral("Result"));
}

} // namespace radixmill
