#include "app/number_list_setting.h"

#include <vector>

namespace radixmill {

QString NumberListValue(const ListModel& numbers) {
    // Sized first and filled in place: a million entries cost no million
    // copies and no regrowth of a value of many megabytes.
    const int count = numbers.entryCount();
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

void RestoreNumberList(ListModel& numbers, const QString& value) {
    if (value.isEmpty())
        return;
    // Views into the value, a batch at a time: ten million entries need
    // neither ten million strings nor one view for each at once.
    constexpr std::size_t Batch = 1 << 16;
    std::vector<QStringView> entries;
    entries.reserve(Batch);
    for (QStringView piece : QStringView(value).tokenize(u';', Qt::SkipEmptyParts)) {
        entries.push_back(piece);
        if (entries.size() == Batch) {
            numbers.appendRows(entries);
            entries.clear();
        }
    }
    numbers.appendRows(entries);
}

} // namespace radixmill
