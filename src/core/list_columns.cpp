// SPDX-License-Identifier: MIT
#include "core/list_columns.h"

namespace radixmill {

// The number list takes only the first title, "Number(s)"; the results table takes all three.
// Widths are set after adding, because setColumnWidth throws for a column not yet there.
void AddListColumns(ListModel& numberList, ListModel& resultsTable) {
    numberList.addColumn(ResultsColumnTitles[0].toString());
    numberList.setColumnWidth(1, NumberListColumnTwips);
    for (const QStringView title : ResultsColumnTitles)
        resultsTable.addColumn(title.toString());
    for (int column = 1; column <= resultsTable.columnCount(); ++column)
        resultsTable.setColumnWidth(column, ResultsColumnTwips);
}

} // namespace radixmill
