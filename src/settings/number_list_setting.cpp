// SPDX-License-Identifier: MIT
#include "settings/number_list_setting.h"

#include <algorithm>
#include <QElapsedTimer>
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
        numbers.mainTextView(i).visit([&value](auto text) { value += text; });
        value += QLatin1Char(';');
    }
    return value;
}

bool StoredNumberList::appendBatch(ListModel& numbers) {
    // Views into the value, handed over a batch at a time: a list of ten
    // million entries needs no ten million strings, nor as many views at
    // once.
    constexpr std::size_t Batch = 1 << 16;
    std::vector<QStringView> entries;
    entries.reserve(std::min<std::size_t>(Batch, std::size_t(value_.size() - at_) / 2 + 1));
    const QStringView rest = QStringView(value_).sliced(at_);
    qsizetype used = 0;
    for (QStringView piece : rest.tokenize(u';', Qt::SkipEmptyParts)) {
        entries.push_back(piece);
        used = piece.data() - rest.data() + piece.size();
        if (entries.size() == Batch)
            break;
    }
    numbers.appendRows(entries);
    at_ = entries.size() == Batch ? at_ + used : value_.size();
    return at_ < value_.size();
}

void RestoreNumberList(ListModel& numbers, const QString& value,
                       const std::function<void()>& letEventsIn,
                       std::chrono::milliseconds eventsEvery) {
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    StoredNumberList stored(value);
    for (bool more = true; more;) {
        more = stored.appendBatch(numbers);
        if (letEventsIn && sinceEvents.elapsed() >= eventsEvery.count()) {
            letEventsIn();
            sinceEvents.restart();
        }
    }
}

} // namespace radixmill
