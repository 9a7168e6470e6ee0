// SPDX-License-Identifier: MIT
#include "output/results_text.h"

#include "engine/errors.h"

#include <QElapsedTimer>
#include <vector>

namespace radixmill {

namespace {

// Lets events run when their time has come; checks the clock only every so
// many calls, since it is asked before every cell.
class Breather {
  public:
    Breather(EventPump& events, std::chrono::milliseconds every) : events_(events), every_(every) {
        sincePump_.start();
    }
    void operator()() {
        if (every_.count() > 0 && ++calls_ % 1024 != 0)
            return;
        if (sincePump_.elapsed() < every_.count())
            return;
        events_.processEvents();
        sincePump_.restart();
    }

  private:
    EventPump& events_;
    std::chrono::milliseconds every_;
    QElapsedTimer sincePump_;
    unsigned calls_ = 0;
};

QString cellText(const ListView& table, int row, int column) {
    return column == 1 ? table.mainText(row) : table.subText(row, column - 1);
}

int widthOf(const QString& text) {
    if (text.size() > MaxColumnWidth)
        throw engine::OverflowError();
    return static_cast<int>(text.size());
}

void appendCell(QString& out, const QString& text, int width) {
    out += text;
    if (width >= text.size())
        out.resize(out.size() + (width - text.size()), QLatin1Char(' '));
    out += QLatin1Char('\t');
}

} // namespace

QString RenderResults(const ListView& table, ResultsForm form, EventPump& events,
                      std::chrono::milliseconds pumpEvery) {
    Breather breathe(events, pumpEvery);
    const bool file = form == ResultsForm::File;

    // Widths: every row counts, checked or not; headers only in the file form.
    std::vector<int> widths;
    const int columns = table.columnCount();
    for (int c = 1; c <= columns; ++c) {
        int width = file ? widthOf(table.headerText(c)) : 0;
        const int rows = table.rowCount();
        for (int r = 1; r <= rows; ++r) {
            breathe();
            const int length = widthOf(cellText(table, r, c));
            if (length > width)
                width = length;
        }
        widths.push_back(width);
    }

    // One piece of text, sized up front: every checked line is as wide as
    // the widths and tabs make it.
    QString out;
    const int rows = table.rowCount();
    qsizetype lineLength = 2;
    for (int w : widths)
        lineLength += w + 1;
    qsizetype lines = file ? 1 : 0;
    for (int r = 1; r <= rows; ++r)
        lines += table.checked(r) ? 1 : 0;
    out.reserve(lineLength * lines);

    if (file) {
        for (int c = 1; c <= columns; ++c)
            appendCell(out, table.headerText(c), widths.at(static_cast<std::size_t>(c - 1)));
        out += QLatin1String("\r\n");
    }
    for (int r = 1; r <= rows; ++r) {
        breathe();
        if (!table.checked(r))
            continue;
        const int rowColumns = table.columnCount();
        for (int c = 1; c <= rowColumns; ++c) {
            breathe();
            appendCell(out, cellText(table, r, c), widths.at(static_cast<std::size_t>(c - 1)));
        }
        if (!file && rowColumns > 0) {
            // The last cell's TAB goes, then its trailing spaces; the line
            // before (ending in CR LF) is never reached.
            out.chop(1);
            qsizetype end = out.size();
            while (end > 0 && out[end - 1] == QLatin1Char(' '))
                --end;
            out.truncate(end);
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

} // namespace radixmill
