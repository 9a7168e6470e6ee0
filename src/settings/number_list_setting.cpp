// SPDX-License-Identifier: MIT
#include "settings/number_list_setting.h"

#include <algorithm>
#include <cstring>
#include <QElapsedTimer>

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

void SaveNumberList(SettingsStore& store, const ListModel& numbers,
                    const std::function<void()>& letEventsIn) {
    // The value's form depends on the whole: told first, from the entries.
    const int count = numbers.entryCount();
    ini::ValueEncoder::Form form;
    form.quoted = count > 0; // every entry is followed by ";"
    form.startsWithAt =
        count > 0 && numbers.mainTextView(1).size() > 0 && numbers.mainTextView(1).at(0) == u'@';
    form.semicolonAfterEachPiece = true;
    const auto write = [&] {
        int row = 1;
        store.writePieces(
            SettingsApplication, SettingsSection, ZipCodesKey, form,
            [&](std::span<ListText> room) -> qsizetype {
                if (row > count)
                    return 0;
                const qsizetype given = numbers.mainTextViews(row, room);
                row += static_cast<int>(given);
                return given;
            },
            letEventsIn);
    };
    // An entry holding NUL puts the whole value into another form. Such
    // entries are rare: the list is written as if it held none (no pass
    // over ten million entries first), and again if one turns up.
    try {
        write();
    } catch (const ini::UnannouncedNull&) {
        form.hasNull = true;
        write();
    }
}

StoredNumberList::StoredNumberList(const SettingsStore& store)
    : pieces_(store.readPieces(SettingsApplication, SettingsSection, ZipCodesKey, u';')) {}

bool StoredNumberList::appendBatch(ListModel& numbers) {
    // Views into the piece: a list of ten million entries needs no ten
    // million strings.
    ListText piece;
    if (!pieces_->next(piece))
        return false;
    batch_.clear();
    const auto entry = [this](auto text, qsizetype from, qsizetype end) {
        if (end > from)
            batch_.emplace_back(text.sliced(from, end - from));
    };
    if (piece.isWide()) {
        const QStringView text = piece.utf16();
        for (qsizetype from = 0, end = 0; from < text.size(); from = end + 1) {
            end = text.indexOf(u';', from);
            if (end < 0)
                end = text.size();
            entry(text, from, end);
        }
    } else {
        const QLatin1StringView text = piece.latin1();
        for (qsizetype from = 0, end = 0; from < text.size(); from = end + 1) {
            const void* at = std::memchr(text.data() + from, ';', std::size_t(text.size() - from));
            end = at ? static_cast<const char*>(at) - text.data() : text.size();
            entry(text, from, end);
        }
    }
    numbers.appendRows(batch_);
    return true;
}

void RestoreNumberList(ListModel& numbers, const QString& value,
                       const std::function<void()>& letEventsIn,
                       std::chrono::milliseconds eventsEvery) {
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    StoredNumberList stored(std::make_unique<TextPieces>(value, u';'));
    while (stored.appendBatch(numbers)) {
        if (letEventsIn && sinceEvents.elapsed() >= eventsEvery.count()) {
            letEventsIn();
            sinceEvents.restart();
        }
    }
}

} // namespace radixmill
