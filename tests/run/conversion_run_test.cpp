// SPDX-License-Identifier: MIT
#include "run/conversion_kinds.h"
#include "run/conversion_run.h"
#include "support/doubles.h"

#include <gtest/gtest.h>

using namespace radixmill;
using radixmill::testing::FakeForm;
using Rows = std::vector<std::vector<QString>>;

namespace {
// The labels of every error report shown, in order.
std::vector<int> reportedLabels(const FakeForm& f) {
    std::vector<int> labels;
    for (const auto& m : f.messages.shown) {
        if (m.title != "Application Error")
            continue;
        const auto at = m.text.indexOf("at line ");
        labels.push_back(m.text.mid(at + 8, 3).toInt());
    }
    return labels;
}
} // namespace

TEST(ConversionRun, ConvertsTheWorkedExample) {
    FakeForm f;
    // The selector starts on "Decimal To Hexadecimal", so no kind is set here; the empty entry
    // becomes the shown number "0", and "1 0" is shown as "100".
    f.addNumbers({"255", "FF", "1 0", ""});
    PushButton17_Click(f.form);
    const QString kind = "Decimal To Hexadecimal";
    EXPECT_EQ(
        f.results(),
        (Rows{{"255", kind, "FF"}, {"FF", kind, "FF"}, {"100", kind, "64"}, {"0", kind, "0"}}));
    // Each number sets the bar to i / count * 100, so four numbers give 25, 50, 75 and 100, and
    // the run then sets it back to 0.
    EXPECT_EQ(f.progressBar1.values, (std::vector<double>{25, 50, 75, 100, 0}));
    // The pointer is busy for the whole run and set back to the default shape once, after the last
    // number.
    EXPECT_EQ(f.pointer.history,
              (std::vector<PointerShape>{PointerShape::Busy, PointerShape::Default}));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].text, "Done.");
    EXPECT_EQ(f.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(f.messages.shown[0].title, "Radixmill");
    EXPECT_EQ(f.listView1.mainText(3), "1 0") << "the number list itself is not changed";
    EXPECT_FALSE(f.listView2.checked(1)) << "rows come unchecked";
}

TEST(ConversionRun, HandlesEachKindAndRaisedBases) {
    const struct {
        QString number, kind;
        QString shown, result;
    } cases[] = {
        {"ff", "Hexadecimal To Decimal", "ff", "255"},
        {"777", "Binary To Decimal", "777", "511"},
        {"12", "Binary To Decimal", "12", "5"},
        {"ZZ", "Hexadecimal To Decimal", "ZZ", "1295"},
        {"-5", "Decimal To Hexadecimal", "-5", "5"},
        {"1.5", "Decimal To Hexadecimal", "1.5", "69"},
        {"0012", "Decimal To Binary", "0012", "1100"},
        {"8000", "Decimal To Octal", "8000", "17500"},
        {"FF", "Hexadecimal To Binary", "FF", "11111111"},
        {"FF", "Hexadecimal To Octal", "FF", "377"},
        {"1010", "Binary To Hexadecimal", "1010", "A"},
        {"1010", "Binary To Octal", "1010", "12"},
        {"17", "Octal To Decimal", "17", "15"},
        {"17", "Octal To Hexadecimal", "17", "F"},
        {"17", "Octal To Binary", "17", "1111"},
    };
    // Each case gets a fresh form, so the results hold exactly one row and the only message is
    // "Done.", with no error report.
    for (const auto& c : cases) {
        FakeForm f;
        f.combo1.text = c.kind;
        f.addNumbers({c.number});
        PushButton17_Click(f.form);
        EXPECT_EQ(f.results(), (Rows{{c.shown, c.kind, c.result}})) << c.number.toStdString();
        EXPECT_EQ(f.messages.texts(), std::vector<QString>{"Done."});
    }
    // Every kind in ConversionKinds turns a blank entry into "0" in both the shown number and the
    // result.
    for (const auto& kind : ConversionKinds) {
        SCOPED_TRACE(textOf(kind).toStdString());
        FakeForm f;
        f.combo1.text = textOf(kind);
        f.addNumbers({" "});
        PushButton17_Click(f.form);
        EXPECT_EQ(f.results(), (Rows{{"0", textOf(kind), "0"}}));
    }
}

TEST(ConversionRun, EmptyListStillEndsWithDone) {
    FakeForm f;
    PushButton17_Click(f.form);
    EXPECT_EQ(f.listView2.entryCount(), 0);
    // With no numbers, the bar takes no per-number value and is only set back to 0.
    EXPECT_EQ(f.progressBar1.values, std::vector<double>{0});
    EXPECT_EQ(f.pointer.history,
              (std::vector<PointerShape>{PointerShape::Busy, PointerShape::Default}));
    EXPECT_EQ(f.messages.texts(), std::vector<QString>{"Done."});
}

TEST(ConversionRun, ReportsAnOverflowAndGoesOn) {
    FakeForm f;
    f.combo1.text = "Decimal To Octal";
    // The 400-digit number makes the conversion fail at label 186. Its row is still added with an
    // empty result, and the run goes on to "9".
    f.addNumbers({"8", QString(400, '9'), "9"});
    PushButton17_Click(f.form);
    EXPECT_EQ(reportedLabels(f), std::vector<int>{186});
    EXPECT_TRUE(f.messages.shown[0].text.startsWith("Overflow\r\n"));
    EXPECT_TRUE(f.messages.shown[0].text.contains("PushButton17_Click at line 186"));
    EXPECT_EQ(f.results(), (Rows{{"8", "Decimal To Octal", "10"},
                                 {QString(400, '9'), "Decimal To Octal", ""},
                                 {"9", "Decimal To Octal", "11"}}));
    EXPECT_EQ(f.messages.shown.back().text, "Done.");
}

TEST(ConversionRun, ReportsATooLongTextThreeTimes) {
    FakeForm f;
    // With the default kind, this text is reported three times, at labels 180, 182 and 186. One
    // row is still added, and its result is empty.
    f.addNumbers({QString(32768, '1')});
    PushButton17_Click(f.form);
    EXPECT_EQ(reportedLabels(f), (std::vector<int>{180, 182, 186}));
    ASSERT_EQ(f.listView2.entryCount(), 1);
    EXPECT_EQ(f.listView2.subText(1, 2), "");
}

TEST(ConversionRun, PumpsEventsBeforeEvery200thNumber) {
    FakeForm f;
    std::vector<int> rowsAtPump;
    // The hook records how many result rows exist at each pause. With 450 numbers, the run pauses
    // twice, when 199 and 399 rows have been added, so the pause comes just before the 200th and
    // 400th numbers.
    f.events.onPump = [&](int) { rowsAtPump.push_back(f.listView2.entryCount()); };
    for (int i = 0; i < 450; ++i)
        f.listView1.appendRow(QString::number(i));
    PushButton17_Click(f.form);
    EXPECT_EQ(f.events.calls, 2);
    EXPECT_EQ(rowsAtPump, (std::vector<int>{199, 399}));
    EXPECT_EQ(f.listView2.entryCount(), 450);
}

TEST(ConversionRun, ASecondClickInsideAPauseRunsAWholeSecondRun) {
    FakeForm f;
    for (int i = 0; i < 200; ++i)
        f.listView1.appendRow(QString::number(i));
    bool clicked = false;
    // Only the first pause starts an inner run; the flag stops that inner run's own pause from
    // starting another.
    f.events.onPump = [&](int) {
        if (!clicked) {
            clicked = true;
            PushButton17_Click(f.form);
        }
    };
    PushButton17_Click(f.form);
    EXPECT_EQ(f.listView2.entryCount(), 400);
    // The inner run adds rows 200 to 399, and the outer run then adds its last number as row 400.
    EXPECT_EQ(f.listView2.mainText(200), "0") << "the inner run came in before the 200th row";
    EXPECT_EQ(f.messages.texts(), (std::vector<QString>{"Done.", "Done."}));
}

TEST(ConversionRun, ANewSelectionTakesEffectFromTheNextNumber) {
    FakeForm f;
    for (int i = 0; i < 201; ++i)
        f.listView1.appendRow("10");
    // The kind is read again for each number, so a change made during the pause before the 200th
    // number applies to that number: 10 becomes "A" before the change and "1010" after it.
    f.events.onPump = [&](int) { f.combo1.text = "Decimal To Binary"; };
    PushButton17_Click(f.form);
    EXPECT_EQ(f.listView2.subText(199, 2), "A");
    EXPECT_EQ(f.listView2.subText(200, 1), "Decimal To Binary");
    EXPECT_EQ(f.listView2.subText(200, 2), "1010");
}

TEST(ConversionRun, EntriesRemovedDuringAPauseAreReported) {
    FakeForm f;
    for (int i = 1; i <= 205; ++i)
        f.listView1.appendRow(QString::number(i));
    f.events.onPump = [&](int) {
        while (f.listView1.entryCount() > 201)
            f.listView1.removeRow(f.listView1.entryCount());
    };
    PushButton17_Click(f.form);
    // Numbers 202 to 205 are gone: the read of 202 fails at 106, its row
    // takes the text read last, and the run ends there with one report.
    EXPECT_EQ(reportedLabels(f), std::vector<int>{106});
    ASSERT_EQ(f.listView2.entryCount(), 202);
    EXPECT_EQ(f.listView2.mainText(202), "201");
    EXPECT_EQ(f.messages.shown.back().text, "Done.");
    // In the example, 202 / 201 * 100 is about 100.5.
    EXPECT_GT(f.progressBar1.values[201], 100) << "i / count with the shrunken count";
}

TEST(ConversionRun, AnUnknownKindIsReportedWithAnEmptyResult) {
    FakeForm f;
    // The kind text differs from a known kind only in case. It is reported at 186, and its row is
    // kept with an empty result.
    f.combo1.text = "Decimal to hexadecimal"; // comparison is case-sensitive
    f.addNumbers({"255"});
    PushButton17_Click(f.form);
    EXPECT_EQ(reportedLabels(f), std::vector<int>{186});
    EXPECT_TRUE(f.messages.shown[0].text.startsWith(
        "\"Decimal to hexadecimal\" is not a conversion kind\r\n"));
    EXPECT_EQ(f.results(), (Rows{{"255", "Decimal to hexadecimal", ""}}));
}

TEST(ConversionRun, TwoClicksAppendTwoIdenticalSets) {
    FakeForm f;
    f.addNumbers({"1", "2"});
    // A second click appends to the results rather than replacing them, so rows 3 and 4 repeat
    // rows 1 and 2.
    PushButton17_Click(f.form);
    PushButton17_Click(f.form);
    const auto rows = f.results();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], rows[2]);
    EXPECT_EQ(rows[1], rows[3]);
}
