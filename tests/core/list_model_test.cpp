// SPDX-License-Identifier: MIT
#include "core/list_model.h"
#include "support/doubles.h"

#include <gtest/gtest.h>
#include <random>

using radixmill::ListModel;
using radixmill::ListModelError;

TEST(ListModel, KeepsRowsInOrderWithTheirTexts) {
    ListModel list(true);
    list.addColumn("Number(s)");
    list.addColumn("Conversion");
    list.addColumn("Result");
    // appendRow returns the new row's number, counted from 1.
    EXPECT_EQ(list.appendRow("255"), 1);
    EXPECT_EQ(list.appendRow(" 12 "), 2);
    EXPECT_EQ(list.appendRow(""), 3);
    // Sub-text columns are counted from 1 after the main column, so sub-text 1 sits under
    // "Conversion" and 2 under "Result". textView counts the main column as 1, so textView(1, 3)
    // reads the cell set here as sub-text 2.
    list.setSubText(1, 1, "Decimal To Hexadecimal");
    list.setSubText(1, 2, "FF");
    list.setSubText(2, 1, "Decimal To Hexadecimal");
    EXPECT_EQ(list.entryCount(), 3);
    EXPECT_EQ(list.mainText(2), " 12 ");
    EXPECT_EQ(list.mainText(3), "");
    EXPECT_EQ(list.subText(1, 2), "FF");
    EXPECT_EQ(list.subText(2, 1), "Decimal To Hexadecimal");
    EXPECT_EQ(list.subText(2, 2), "") << "an unset sub-text reads as empty";
    EXPECT_EQ(list.textView(1, 3), u"FF");
    // Headers are counted from 1 with the main column first.
    EXPECT_EQ(list.headerText(2), "Conversion");
}

TEST(ListModel, RemovesAndClearsRows) {
    ListModel list;
    list.addColumn("Number(s)");
    list.appendRows({"a", "b", "c"});
    // Removing row 2 moves "c" up into row 2.
    list.removeRow(2);
    ASSERT_EQ(list.entryCount(), 2);
    EXPECT_EQ(list.mainText(1), "a");
    EXPECT_EQ(list.mainText(2), "c");
    // Clearing drops rows only, and the next appended row is numbered 1 again.
    list.clearRows();
    EXPECT_EQ(list.entryCount(), 0);
    EXPECT_EQ(list.columnCount(), 1) << "columns stay";
    list.appendRow("d");
    EXPECT_EQ(list.mainText(1), "d");
}

TEST(ListModel, RefusesPositionsOutsideItsRows) {
    ListModel list(true);
    list.addColumn("Number(s)");
    list.addColumn("Result");
    list.appendRow("x");
    // Row 0 is refused because rows start at 1, and row 2 is past the single row.
    EXPECT_THROW(list.mainText(0), ListModelError);
    EXPECT_THROW(list.mainText(2), ListModelError);
    EXPECT_THROW(list.removeRow(2), ListModelError);
    EXPECT_THROW(list.checked(0), ListModelError);
    // Two columns leave one sub-text column, so sub-text 2 and header 3 are past the end.
    EXPECT_THROW(list.subText(1, 2), ListModelError) << "only one sub-text column";
    EXPECT_THROW(list.setSubText(3, 1, "y"), ListModelError);
    EXPECT_THROW(list.headerText(3), ListModelError);
    try {
        list.mainText(5);
    } catch (const ListModelError& e) {
        // The same message is used whichever position is out of range.
        EXPECT_STREQ(e.what(), "Index out of bounds");
    }
}

TEST(ListModel, RowsStartUncheckedAndTheUserTicksThem) {
    ListModel list(true);
    list.addColumn("Number(s)");
    list.appendRow("1");
    list.appendRow("2");
    EXPECT_FALSE(list.checked(1));
    list.setChecked(1, true);
    EXPECT_TRUE(list.checked(1));
    EXPECT_FALSE(list.checked(2));
}

TEST(ListModel, SharesRepeatedTextsWithoutMixingThemUp) {
    ListModel list(true);
    list.addColumn("Number(s)");
    list.addColumn("Conversion");
    // 5000 rows share two repeated sub-texts that switch at row 2501. Changing row 10 must leave
    // rows 9 and 11, which held the same text, as they were.
    for (int i = 0; i < 5000; ++i) {
        const int row = list.appendRow(QString::number(i));
        list.setSubText(row, 1, i < 2500 ? "Decimal To Octal" : "Octal To Binary");
    }
    list.setSubText(10, 1, "changed");
    EXPECT_EQ(list.subText(9, 1), "Decimal To Octal");
    EXPECT_EQ(list.subText(10, 1), "changed");
    EXPECT_EQ(list.subText(11, 1), "Decimal To Octal");
    EXPECT_EQ(list.subText(4999, 1), "Octal To Binary");
    // Row numbers run one ahead of i, so row 4321 holds "4320".
    EXPECT_EQ(list.mainText(4321), "4320");
    // A text longer than one storage chunk, between short ones.
    const QString huge(3'000'000, QChar('7'));
    list.appendRow(huge);
    list.appendRow("after");
    EXPECT_EQ(list.mainText(5001), huge);
    EXPECT_EQ(list.mainText(5002), "after");
    // The repeat is stored anew once the rows (and their texts) are gone.
    list.clearRows();
    list.appendRow("1");
    // After clearRows, "changed" is kept again for a fresh row and must read back whole.
    list.setSubText(1, 1, "changed");
    EXPECT_EQ(list.subText(1, 1), "changed");
}

TEST(ListModel, TracksTheCurrentRowThroughRemovals) {
    ListModel list;
    list.addColumn("Number(s)");
    list.appendRows({"a", "b", "c"});
    // No row is current until one is set.
    EXPECT_FALSE(list.currentRow());
    list.setCurrentRow(3);
    // With row 3 current, removing row 1 makes it row 2. Removing row 2 then removes the current
    // row itself.
    list.removeRow(1);
    EXPECT_EQ(list.currentRow(), 2) << "the current row moved up with the rest";
    list.removeRow(2);
    EXPECT_FALSE(list.currentRow()) << "the current row itself went";
    list.setCurrentRow(7);
    EXPECT_FALSE(list.currentRow()) << "no such row";
    list.setCurrentRow(1);
    list.clearRows();
    EXPECT_FALSE(list.currentRow());
}

TEST(ListModel, HoldsEveryTextExactlyAsReceived) {
    ListModel list;
    list.addColumn("Number(s)");
    // The texts include lone surrogates (0xD800, 0xDC00) and a NUL, which must come back as given.
    const QString texts[] = {"12",
                             "",
                             QString::fromUtf16(u"\u00e9\u00ff"),
                             "\u20ac 5",
                             "\t\r\n ",
                             QString(1, QChar(0xD800)) + "7",
                             QString(5000, QChar(0xDC00)),
                             QString(QChar(0))};
    for (const QString& text : texts)
        list.appendRow(text);
    // The eight texts become rows 1 to 8, "x" row 9 and U+0100 row 10.
    list.appendRows(std::vector<QStringView>{u"x", u"\u0100"});
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list.mainText(i + 1), texts[i]) << i;
    EXPECT_EQ(list.mainText(10), QString(QChar(0x100)));
    // Row 1 holds "12" and is kept narrow. Row 6 begins with a surrogate above Latin-1, so it is
    // kept wide.
    EXPECT_FALSE(list.textView(1, 1).isWide()) << "Latin-1 texts take a byte a character";
    EXPECT_TRUE(list.textView(6, 1).isWide());
    ListModel results;
    for (const int row : {7, 6, 7}) // a text of its own allocation, and a short one
        results.appendRowSharing(list.mainTextView(row).utf16(), list, row);
    list.clearRows();
    EXPECT_EQ(results.mainText(1), texts[6]);
    EXPECT_EQ(results.mainText(2), texts[5]);
    EXPECT_EQ(results.mainText(3), texts[6]);
}

// Texts alike in every low byte are still told apart, whether a result row
// shares a number or a column repeats its last text.
TEST(ListModel, TellsApartTextsThatDifferOnlyAboveLatin1) {
    // Each pair differs only in units above Latin-1, for example U+0141 against 'A' (0x41), which
    // share a low byte. The identical pair "same" is the case where sharing is expected.
    const QStringView pairs[][2] = {{u"A1", u"\u01411"},  {u"12", u"1\u0132"},
                                    {u"\u0141", u"A"},    {u"\u00ff", u"\u01ff"},
                                    {u"ab", u"ab\u0100"}, {u"same", u"same"}};
    for (const auto& [stored, given] : pairs) {
        ListModel numbers;
        numbers.addColumn("Number(s)");
        numbers.appendRows(std::vector<QStringView>{stored});
        ListModel results;
        for (const char* title : {"Number(s)", "Conversion"})
            results.addColumn(title);
        // The result row is given its own text while naming numbers' row 1, and it must read back
        // the given text, not the stored one.
        const int row = results.appendRowSharing(given, numbers, 1);
        results.setSubText(row, 1, stored);
        results.appendRow("next");
        // The next row's sub-text follows the stored text in the same column, so reusing the
        // column's last text must compare every unit.
        results.setSubText(row + 1, 1, given);
        numbers.clearRows();
        EXPECT_EQ(results.textView(row, 1), given) << stored.toString().toStdString();
        EXPECT_EQ(results.textView(row, 2), stored) << stored.toString().toStdString();
        EXPECT_EQ(results.textView(row + 1, 2), given) << stored.toString().toStdString();
    }
}

// Lists past the store's first chunks (whose successors are made ahead)
// keep every text, a results table sharing them keeps them past the list.
TEST(ListModel, KeepsTheTextsOfALongList) {
    ListModel numbers, results;
    numbers.addColumn("Number(s)");
    results.addColumn("Number(s)");
    // text(i) repeats i's decimal form 1 + i % 7 times, for example text(10) is "10" four times,
    // "10101010".
    const auto text = [](int i) { return QString::number(i).repeated(1 + i % 7); };
    std::vector<QString> texts;
    for (int i = 0; i < 250'000; ++i)
        texts.push_back(text(i));
    numbers.appendRows(texts);
    // Every third row is shared: rows 1, 4, 7 and so on, so result row r shares numbers row 3(r −
    // 1) + 1, which holds text(3(r − 1)).
    for (int row = 1; row <= numbers.entryCount(); row += 3)
        results.appendRowSharing(numbers.mainTextView(row).toString(), numbers, row);
    numbers.clearRows();
    for (int row = 1; row <= results.entryCount(); ++row)
        ASSERT_EQ(results.mainText(row), text(3 * (row - 1))) << row;
}

// Columns long enough to keep their references in slabs: appended, grown
// by a new column, made dense, thinned out, cleared and filled again.
TEST(ListModel, KeepsTheReferencesOfLongColumns) {
    ListModel table;
    table.addColumn("Number(s)");
    std::vector<std::pair<QString, QString>> plain;
    // The second round refills the table cleared at the end of the first, with texts offset by
    // round.
    for (int round = 0; round < 2; ++round) {
        std::vector<QString> texts;
        for (int i = 0; i < 300'000; ++i)
            texts.push_back(QString::number(i * 7 + round));
        table.appendRows(texts);
        if (round == 0)
            table.addColumn("Result"); // 300,000 empty cells at once
        plain.clear();
        for (int row = 1; row <= 300'000; ++row) {
            // Odd rows get their own number as a sub-text. Even rows stay unset and read as empty.
            const QString sub = row % 2 ? QString::number(row) : QString();
            if (row % 2)
                table.setSubText(row, 1, sub); // runs, then dense
            plain.emplace_back(texts[static_cast<std::size_t>(row - 1)], sub);
        }
        // Each removal uses the row numbers left by the one before, and plain is erased at the
        // same index, leaving 299,996 rows.
        for (const int row : {1, 150'000, 299'998, 2}) {
            table.removeRow(row);
            plain.erase(plain.begin() + (row - 1));
        }
        ASSERT_EQ(table.entryCount(), static_cast<int>(plain.size()));
        // Every 997th row is compared, main text and sub-text.
        for (int row = 1; row <= table.entryCount(); row += 997) {
            const auto& [main, sub] = plain[static_cast<std::size_t>(row - 1)];
            ASSERT_EQ(table.mainText(row), main) << row;
            ASSERT_EQ(table.subText(row, 1), sub) << row;
        }
        table.clearRows();
    }
}

// Random appends, sub-texts and removals against a plain copy of the table;
// results share the number list's texts and outlive its clearing.
TEST(ListModel, FollowsAPlainTableThroughRandomChanges) {
    ListModel numbers;
    numbers.addColumn("Number(s)");
    ListModel table(true);
    for (const char* title : {"Number(s)", "Conversion", "Result"})
        table.addColumn(title);
    std::vector<std::vector<QString>> plain;
    // The fixed seed makes the sequence of changes the same on every run.
    std::mt19937 random(3);
    const QString kinds[] = {"", "Decimal To Octal", "Octal To Binary"};
    for (int step = 0; step < 20000; ++step) {
        // ops 0 to 4 append, 5 to 7 set a sub-text and 8 to 9 remove. An empty table always
        // appends.
        const int op = static_cast<int>(random() % 10);
        const int row = plain.empty() ? 0 : static_cast<int>(random() % plain.size()) + 1;
        if (op < 5 || plain.empty()) {
            // op 0 adds U+0101, making the text wide. op 1 gives the result row a trailing space,
            // so its text differs from the shared number.
            const QString text = QString::number(random() % 50000) + (op == 0 ? "\u0101" : "");
            numbers.appendRow(text);
            table.appendRowSharing(op == 1 ? text + " " : text, numbers, numbers.entryCount());
            plain.push_back({op == 1 ? text + " " : text, "", ""});
        } else if (op < 8) {
            const int n = op == 5 ? 2 : 1;
            // op 5 writes the step number into the Result column. ops 6 and 7 write one of kinds
            // into Conversion, which changes every 3000 steps, so runs of equal texts, empty ones
            // included, build up.
            const QString text = n == 2 ? QString::number(step) : kinds[step / 3000 % 3];
            table.setSubText(row, n, text);
            plain[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(n)] = text;
        } else {
            table.removeRow(row);
            plain.erase(plain.begin() + (row - 1));
        }
        // Clearing numbers at step 15000 means rows shared before then must keep their texts.
        // Later appends number numbers' rows from 1 again.
        if (step == 15000)
            numbers.clearRows();
    }
    ASSERT_EQ(table.entryCount(), static_cast<int>(plain.size()));
    // textView counts columns from 1, and plain's columns from 0.
    for (int r = 1; r <= table.entryCount(); ++r)
        for (int c = 1; c <= 3; ++c)
            ASSERT_EQ(table.textView(r, c), plain[static_cast<std::size_t>(r - 1)][c - 1])
                << r << "," << c;
}
