// SPDX-License-Identifier: MIT
#include "engine/errors.h"
#include "output/results_text.h"
#include "support/doubles.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace radixmill;
using radixmill::testing::FakeEventPump;

namespace {

// One table row: the number, its conversion, its result text and whether its check box is set.
struct Row {
    QString number, conversion, result;
    bool checked;
};

// A results table with the usual three columns, or the given headers.
void fill(ListModel& table, const std::vector<Row>& rows,
          const QStringList& headers = {"Number(s)", "Conversion", "Result"}) {
    // Each header becomes a column. Cells past the header count are never set, so a one-column
    // table holds only the number.
    for (const QString& h : headers)
        table.addColumn(h);
    for (const Row& r : rows) {
        const int row = table.appendRow(r.number);
        if (headers.size() > 1)
            table.setSubText(row, 1, r.conversion);
        if (headers.size() > 2)
            table.setSubText(row, 2, r.result);
        table.setChecked(row, r.checked);
    }
}

// Writes the text with visible marks: · for a space, ⇥ for TAB, ¶ for CR LF.
QString marked(QString text) {
    // CR LF is replaced before the single characters, so the pair shows as one mark.
    return text.replace("\r\n", "¶").replace(' ', u'·').replace('\t', u'⇥');
}

} // namespace

TEST(ResultsText, RendersTheWorkedExampleInBothForms) {
    ListModel table(true);
    fill(table, {{"255", "Decimal To Hexadecimal", "FF", true},
                 {"8000", "Decimal To Hexadecimal", "1F40", true}});
    FakeEventPump events;
    // File form: a header line, then the checked rows. Every column is padded to its widest cell,
    // header included, and every cell, the last too, ends in a TAB. "Number(s)" sets the first
    // width at 9, so "255" gets six spaces.
    EXPECT_EQ(marked(RenderResults(table, ResultsForm::File, events)),
              "Number(s)⇥Conversion············⇥Result⇥¶"
              "255······⇥Decimal·To·Hexadecimal⇥FF····⇥¶"
              "8000·····⇥Decimal·To·Hexadecimal⇥1F40··⇥¶");
    // Clipboard form drops the header, pads "255" only to the width of "8000", and ends each line
    // in CR LF with no TAB after the last cell.
    EXPECT_EQ(marked(RenderResults(table, ResultsForm::Clipboard, events)),
              "255·⇥Decimal·To·Hexadecimal⇥FF¶"
              "8000⇥Decimal·To·Hexadecimal⇥1F40¶");
}

// The cases show several rules. Widths count unchecked rows too. Trailing spaces of a last cell
// are trimmed only in the clipboard form. A TAB inside a cell counts as one character and is
// written as it is.
TEST(ResultsText, HandlesItsEdgeCases) {
    const struct {
        const char* what;
        std::vector<Row> rows;
        QStringList headers;
        QString file, clipboard;
    } cases[] = {
        {"no rows", {}, {"Number(s)", "Conversion", "Result"}, "Number(s)⇥Conversion⇥Result⇥¶", ""},
        {"none checked",
         {{"1", "k", "1", false}},
         {"Number(s)", "Conversion", "Result"},
         "Number(s)⇥Conversion⇥Result⇥¶",
         ""},
        {"an unchecked row widens its column",
         {{"1", "k", "1", true}, {"2", "k", "123456789", false}},
         {"N", "C", "R"},
         "N⇥C⇥R········⇥¶1⇥k⇥1········⇥¶",
         "1⇥k⇥1¶"},
        {"a long header widens the file form only",
         {{"7", "k", "7", true}},
         {"Number(s)", "C", "R"},
         "Number(s)⇥C⇥R⇥¶7········⇥k⇥7⇥¶",
         "7⇥k⇥7¶"},
        {"an empty last column",
         {{"1", "k", "", true}},
         {"N", "C", "R"},
         "N⇥C⇥R⇥¶1⇥k⇥·⇥¶",
         "1⇥k⇥¶"},
        {"trailing spaces of the last cell",
         {{"1", "k", "FF  ", true}, {"2", "k", "1", true}},
         {"N", "C", "R"},
         "N⇥C⇥R···⇥¶1⇥k⇥FF··⇥¶2⇥k⇥1···⇥¶",
         "1⇥k⇥FF¶2⇥k⇥1¶"},
        {"a one-column row of spaces", {{"   ", "", "", true}}, {"N"}, "N··⇥¶···⇥¶", "¶"},
        {"a TAB inside a cell",
         {{"a\tb", "k", "1", true}},
         {"N", "C", "R"},
         "N··⇥C⇥R⇥¶a⇥b⇥k⇥1⇥¶",
         "a⇥b⇥k⇥1¶"},
    };
    for (const auto& c : cases) {
        ListModel table(true);
        fill(table, c.rows, c.headers);
        FakeEventPump events;
        EXPECT_EQ(marked(RenderResults(table, ResultsForm::File, events)), c.file) << c.what;
        EXPECT_EQ(marked(RenderResults(table, ResultsForm::Clipboard, events)), c.clipboard)
            << c.what;
    }
}

TEST(ResultsText, AWidthPast32767IsAnOverflow) {
    ListModel table(true);
    fill(table, {{QString(32767, '1'), "k", "1", true}});
    FakeEventPump events;
    // A 32767-character cell still renders: 32767 characters, then TAB, "k", TAB, "1" and CR LF,
    // which gives the length checked here.
    EXPECT_EQ(RenderResults(table, ResultsForm::Clipboard, events).size(),
              32767 + 1 + 1 + 1 + 1 + 2);
    // One character more in any cell makes both forms throw, since widths are measured over all
    // rows.
    table.appendRow(QString(32768, '1'));
    EXPECT_THROW(RenderResults(table, ResultsForm::File, events), engine::OverflowError);
    EXPECT_THROW(RenderResults(table, ResultsForm::Clipboard, events), engine::OverflowError);
}

TEST(ResultsText, ARowRemovedDuringAPauseFailsTheRendering) {
    ListModel table(true);
    fill(table, {{"1", "k", "1", true}, {"2", "k", "2", true}, {"3", "k", "3", true}});
    FakeEventPump events;
    events.onPump = [&](int call) {
        // Call 12 falls in the writing pass: after the nine measuring pauses, it is the pause
        // before row 1's second cell.
        if (call == 12) // while rendering, after the measuring pass
            table.removeRow(3);
    };
    EXPECT_THROW(RenderResults(table, ResultsForm::File, events, std::chrono::milliseconds(0)),
                 ListModelError);
    // Nine measuring pauses (three rows of three cells) and four pauses for each of rows 1 and 2
    // (the row and its cells) give 17. The 18th comes at row 3, which is gone, so reading it
    // throws.
    EXPECT_EQ(events.calls, 18) << "events ran before each measured cell, row and written cell";
}
