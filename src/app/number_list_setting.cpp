#include "app/number_list_setting.h"

#include <vector>

namespace radixmill {

QString NumberListValue(const ListView& numbers) {
    QString value;
    const int count = numbers.rowCount();
    for (int i = 1; i <= count; ++i) {
        value += numbers.mainText(i);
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
