// SPDX-License-Identifier: MIT
#include "app/number_list_setting.h"

#include <vector>

namespace radixmill {

QString NumberListValue(const ListView& numbers) {
    // Sized first and filled in place: a million entries cost no million
    // copies and no regrowth of a value of many megabytes.
    const int count = numbers.rowCount();
    qsizetype size = count;
    for (int i = 1; i <= count; ++i)
        size += numbers.mainTextView(i).size();
    QString value;
    value.reserve(size);
    for (int i = 1; i <= count; ++i) {
        value += numbers.mainTextView(i);
        value += QLatin1Char(';');
    }
    return value;
}

void RestoreNumberList(ListView& numbers, const QString& value) {
    if (value.isEmpty())
        return;
    // Views into the value: a million entries need no million strings.
    std::vector<QStringView> entries;
    for (QStringView piece : QStringView(value).tokenize(u';', Qt::SkipEmptyParts))
        entries.push_back(piece);
    numbers.appendRows(entries);
}

} // namespace radixmill
