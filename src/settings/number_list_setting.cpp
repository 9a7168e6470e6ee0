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
        value += numbers.mainTextView(i);
        value += QLatin1Char(';');
    }
    return value;
}

void RestoreNumberList(ListModel& numbers, const QString& value,
                       const std::function<void()>& letEventsIn,
                       std::chrono::milliseconds eventsEvery) {
    // Views into the value, handed over a batch at a time: a list of ten
    // million entries needs no ten million strings, nor as many views at
    // once, and events get in between batches.
    constexpr std::size_t Batch = 1 << 16;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    std::vector<QStringView> entries;
    entries.reserve(std::min<std::size_t>(Batch, std::size_t(value.size() / 2 + 1)));
    auto handOver = [&] {
        numbers.appendRows(entries);
        entries.clear();
        if (letEventsIn && sinceEvents.elapsed() >= eventsEvery.count()) {
            letEventsIn();
            sinceEvents.restart();
        }
    };
    for (QStringView piece : QStringView(value).tokenize(u';', Qt::SkipEmptyParts)) {
        entries.push_back(piece);
        if (entries.size() == Batch)
            handOver();
    }
    if (!entries.empty())
        handOver();
}

} // namespace radixmill
