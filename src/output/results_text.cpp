// SPDX-License-Identifier: MIT
#include "output/results_text.h"

#include "core/event_breather.h"
#include "engine/digits.h"
#include "engine/errors.h"

#include <algorithm>
#include <vector>

namespace radixmill {

namespace {

// Lets events run when their time has come; checks the clock only every so
// many calls, since it is asked before every cell.
QString cellText(const ListModel& table, int row, int column) {
    return column == 1 ? table.mainText(row) : table.subText(row, column - 1);
}

// The rendering's text: appended to as the rules say.
struct TextOut {
    void text(QStringView part) { out += part; }
    void ascii(char c, qsizetype count) { out.resize(out.size() + count, QLatin1Char(c)); }
    QString out;
};

// Every row counts, checked or not; headers only in the file form.
std::vector<int> measureWidths(const ListModel& table, const PaddedLayout& layout,
                               EventBreather& breathe) {
    std::vector<int> widths;
    const int columns = table.columnCount();
    for (int c = 1; c <= columns; ++c) {
        int width = layout.startWidth(table.headerText(c));
        const int rows = table.entryCount();
        for (int r = 1; r <= rows; ++r) {
            breathe();
            width = std::max(width, PaddedLayout::widthOf(table.textView(r, c).size()));
        }
        widths.push_back(width);
    }
    return widths;
}

// One piece of text, sized up front: every checked line is as wide as the
// widths and tabs make it.
void reserveText(QString& out, const ListModel& table, const PaddedLayout& layout,
                 const std::vector<int>& widths) {
    qsizetype lineLength = 2;
    for (int w : widths)
        lineLength += w + 1;
    qsizetype lines = layout.hasHeaderLine() ? 1 : 0;
    const int rows = table.entryCount();
    for (int r = 1; r <= rows; ++r)
        lines += table.checked(r) ? 1 : 0;
    out.reserve(lineLength * lines);
}

} // namespace

int PaddedLayout::widthOf(qsizetype length) {
    if (length > static_cast<qsizetype>(engine::modNumberSystem::MaxTextLength))
        throw engine::OverflowError();
    return static_cast<int>(length);
}

QString RenderResults(const ListModel& table, ResultsForm form, EventPump& events,
                      std::chrono::milliseconds pumpEvery) {
    // Cells are many and quick: the clock is asked every 1024 of them.
    EventBreather breathe(events, pumpEvery, 1024);
    const PaddedLayout layout(form);
    const std::vector<int> widths = measureWidths(table, layout, breathe);

    TextOut text;
    reserveText(text.out, table, layout, widths);
    std::vector<QString> headers;
    for (int c = 1; c <= table.columnCount(); ++c)
        headers.push_back(table.headerText(c));
    layout.headerLine(text, headers, widths);
    const int rows = table.entryCount();
    for (int r = 1; r <= rows; ++r) {
        breathe();
        if (!table.checked(r))
            continue;
        const int rowColumns = table.columnCount();
        for (int c = 1; c <= rowColumns; ++c) {
            breathe();
            layout.cell(text, cellText(table, r, c), widths.at(static_cast<std::size_t>(c - 1)),
                        c == rowColumns);
        }
        PaddedLayout::endLine(text);
    }
    return std::move(text.out);
}

} // namespace radixmill
