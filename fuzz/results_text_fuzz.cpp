// SPDX-License-Identifier: MIT
// The results text in both forms against a reference of the padding and cell
// rules. Input: a byte whose bit 0 picks the clipboard form and bits 1-2 the
// column count less one; a byte that, when its top bit is set, lengthens one
// text (the one at position bits 4-6) to 32 760 + bits 0-3 characters with
// spaces; then '|'-separated fields: the headers, then per row a mark field
// (not empty: checked) followed by its cells.
#include "core/list_model.h"
#include "engine/errors.h"
#include "fuzz_support.h"
#include "output/results_text.h"

#include <optional>
#include <string>

using namespace radixmill;
using namespace radixmill::fuzz;

namespace {

struct Table {
    std::vector<QString> headers;
    struct Row {
        bool checked;
        std::vector<QString> cells;
    };
    std::vector<Row> rows;
};

QString qtext(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Every cell is its text, spaces up to the column's width, and a TAB. The
// file form measures headers and all rows and starts with a header line; the
// clipboard form measures the rows only and drops the TAB and the spaces at
// the end of each line. A text past 32 767 characters cannot be measured.
std::optional<QString> referenceText(const Table& table, bool clipboard) {
    const std::size_t columns = table.headers.size();
    std::vector<qsizetype> widths(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        if (!clipboard)
            widths[c] = table.headers[c].size();
        for (const auto& row : table.rows)
            widths[c] = std::max(widths[c], row.cells[c].size());
        if (widths[c] > 32767)
            return std::nullopt;
    }
    auto line = [&](const std::vector<QString>& cells) {
        QString out;
        for (std::size_t c = 0; c < columns; ++c)
            out += cells[c] + QString(widths[c] - cells[c].size(), u' ') + u'\t';
        if (clipboard) {
            out.chop(1);
            while (out.endsWith(u' '))
                out.chop(1);
        }
        return out + QStringLiteral("\r\n");
    };
    QString text = clipboard ? QString() : line(table.headers);
    for (const auto& row : table.rows)
        if (row.checked)
            text += line(row.cells);
    return text;
}

std::string shownText(const QString& text) {
    return shown(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                     static_cast<std::size_t>(text.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return -1;
    const bool clipboard = (data[0] & 1u) != 0;
    const std::size_t columns = 1 + ((data[0] >> 1) & 3u);
    const unsigned longText = data[1];

    Fields fields(data + 2, size - 2, '|');
    std::vector<QString> texts;
    Table table;
    for (std::size_t c = 0; c < columns; ++c)
        texts.push_back(qtext(fields.next()));
    std::vector<bool> marks;
    while (!fields.atEnd() && marks.size() < 200) {
        marks.push_back(!fields.next().empty());
        for (std::size_t c = 0; c < columns; ++c)
            texts.push_back(qtext(fields.next()));
    }
    const std::size_t longIndex = (longText >> 4) & 7u;
    if ((longText & 0x80u) != 0 && longIndex < texts.size())
        texts[longIndex].resize(32760 + (longText & 15u), u' ');
    for (std::size_t c = 0; c < columns; ++c)
        table.headers.push_back(texts[c]);
    for (std::size_t r = 0; r < marks.size(); ++r) {
        Table::Row row{marks[r], {}};
        for (std::size_t c = 0; c < columns; ++c)
            row.cells.push_back(texts[columns * (r + 1) + c]);
        table.rows.push_back(std::move(row));
    }

    ListModel view(true);
    for (const QString& header : table.headers)
        view.addColumn(header);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const int row = view.appendRow(table.rows[r].cells[0]);
        for (std::size_t c = 1; c < columns; ++c)
            view.setSubText(row, static_cast<int>(c), table.rows[r].cells[c]);
        view.setChecked(row, table.rows[r].checked);
    }

    struct QuietPump : EventPump {
        void processEvents() override {}
    } pump;
    std::optional<QString> actual;
    try {
        actual = RenderResults(view, clipboard ? ResultsForm::Clipboard : ResultsForm::File, pump,
                               std::chrono::milliseconds(0));
    } catch (const engine::OverflowError&) {
    }
    const std::optional<QString> expected = referenceText(table, clipboard);
    if (actual != expected)
        mismatch(std::string(clipboard ? "clipboard" : "file") + " form gave " +
                 (actual ? shownText(*actual) : "OverflowError") + ", expected " +
                 (expected ? shownText(*expected) : "OverflowError"));
    return 0;
}
