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
    std::vector<QString> entries;
    for (const QString& piece : value.split(QLatin1Char(';')))
        if (!piece.isEmpty())
            entries.push_back(piece);
    numbers.appendRows(entries);
}

} // namespace radixmill
