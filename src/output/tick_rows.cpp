// SPDX-License-Identifier: MIT
#include "output/tick_rows.h"

namespace radixmill {

void TickSelectedRows(ListModel& table, std::span<const RowSpan> selected) {
    bool anyUnticked = false;
    for (const RowSpan& span : selected)
        for (int row = span.first; row <= span.last && !anyUnticked; ++row)
            anyUnticked = !table.checked(row);
    // One change per span, so a view repaints once, not once per row.
    for (const RowSpan& span : selected)
        table.setChecked(span.first, span.last, anyUnticked);
}

} // namespace radixmill
