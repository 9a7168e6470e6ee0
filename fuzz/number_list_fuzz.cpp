// SPDX-License-Identifier: MIT
// The saved number list ("Zip Codes"): restoring a stored value, and saving a
// list and restoring it again. Input: 'R' and a stored value, or 'S' and
// entries separated by LF.
#include "core/list_model.h"
#include "fuzz_support.h"
#include "settings/number_list_setting.h"

#include <string>

using namespace radixmill;
using namespace radixmill::fuzz;

namespace {

// Every ";" ends a piece; empty pieces are dropped, the rest kept unchanged.
std::vector<QString> referenceRestore(const QString& value) {
    std::vector<QString> entries;
    QString piece;
    for (QChar c : value) {
        if (c != u';') {
            piece += c;
        } else if (!piece.isEmpty()) {
            entries.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        entries.push_back(piece);
    return entries;
}

std::vector<QString> entriesOf(const ListModel& list) {
    std::vector<QString> entries;
    for (int i = 1; i <= list.entryCount(); ++i)
        entries.push_back(list.mainText(i));
    return entries;
}

std::string shownText(const QString& text) {
    return shown(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                     static_cast<std::size_t>(text.size())));
}

void expectRestored(const ListModel& list, const QString& value) {
    const std::vector<QString> actual = entriesOf(list);
    const std::vector<QString> expected = referenceRestore(value);
    if (actual != expected)
        mismatch("restoring " + shownText(value) + " gave " + std::to_string(actual.size()) +
                 " entries, expected " + std::to_string(expected.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ListModel list; // reused: one list per input would cost more than the work
    if (size == 0 || (data[0] != 'R' && data[0] != 'S'))
        return -1;
    Fields fields(data + 1, size - 1, '\n');
    list.clearRows();

    if (data[0] == 'R') {
        std::u16string stored;
        while (!fields.atEnd())
            stored += fields.next() + (fields.atEnd() ? u"" : u"\n");
        const QString value =
            QString::fromUtf16(stored.data(), static_cast<qsizetype>(stored.size()));
        RestoreNumberList(list, value);
        expectRestored(list, value);
        // What was restored saves as its entries, each followed by ";", and
        // restores to the same entries.
        QString saved;
        for (const QString& entry : entriesOf(list))
            saved += entry + u';';
        if (NumberListValue(list) != saved)
            mismatch("saving the restored list gave " + shownText(NumberListValue(list)));
        return 0;
    }

    std::vector<QString> entries;
    while (!fields.atEnd()) {
        const std::u16string entry = fields.next();
        entries.push_back(QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size())));
    }
    list.appendRows(entries);
    QString expected;
    for (const QString& entry : entries)
        expected += entry + u';';
    const QString value = NumberListValue(list);
    if (value != expected)
        mismatch("saving gave " + shownText(value) + ", expected " + shownText(expected));
    list.clearRows();
    RestoreNumberList(list, value);
    expectRestored(list, value);
    // Entries that are not empty and hold no ";" come back unchanged.
    bool plain = true;
    for (const QString& entry : entries)
        plain = plain && !entry.isEmpty() && !entry.contains(u';');
    if (plain && entriesOf(list) != entries)
        mismatch("a list of plain entries did not come back unchanged from " + shownText(value));
    return 0;
}
