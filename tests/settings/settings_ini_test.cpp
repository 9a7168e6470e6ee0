// SPDX-License-Identifier: MIT
// The settings file's format against QSettings itself, on random values: a
// file QSettings wrote, given a new value by the program, is byte for byte
// the file QSettings writes; and each reads what the other wrote.
#include "settings/number_list_setting.h"
#include "settings/settings_ini.h"
#include "settings/settings_store.h"
#include "settings/settings_stream.h"
#include "support/files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

using namespace radixmill;
using radixmill::testing::writeFile;
using namespace Qt::StringLiterals;

namespace {

// Characters where the format has its corners: quotes, escapes, separators,
// blanks, controls, hex digits after escapes, "@", non-ASCII, pairs.
QString randomText(QRandomGenerator& random) {
    static const char16_t pool[] = u" ;,=\"\\@\t\n\r\x01\x1f\x7f"
                                   u"0aF9xz#[]%/\u00e9\u4e00";
    QString text;
    const int length = random.bounded(12);
    for (int i = 0; i < length; ++i) {
        if (random.bounded(10) == 0)
            text += QChar(0); // travels as @String(...)
        else if (random.bounded(12) == 0)
            text += QString::fromUcs4(U"\U0001F600", 1);
        else
            text += QChar(pool[random.bounded(int(std::size(pool) - 1))]);
    }
    return text;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SettingsFormat, MatchesQSettingsByteForByteOnRandomValues) {
    QRandomGenerator random(18);
    QTemporaryDir dir;
    const QString key = QStringLiteral("Radixmill/Zip Codes");
    for (int round = 0; round < 400; ++round) {
        const QString theirs = dir.filePath(QStringLiteral("theirs%1.conf").arg(round));
        // Every other value is a list: entries, each followed by ";". The
        // first is one whose ";" must end an escape ("\x1;" then "0").
        const QString value = round == 0 ? QStringLiteral("\x01;0;\x1f;a;")
                                         : randomText(random) + QString(round % 2 ? "" : ";");
        QByteArray former;
        {
            // A file as QSettings leaves it: other groups and keys, maybe
            // an earlier value.
            QSettings settings(theirs, QSettings::IniFormat);
            for (int i = random.bounded(4); i > 0; --i)
                settings.setValue(
                    QStringLiteral("%1/%2").arg(
                        QStringList{"Radixmill", "General", "Other", ""}.at(random.bounded(4)),
                        randomText(random).remove(QChar(0)) + u'k'),
                    randomText(random));
            if (random.bounded(2))
                settings.setValue(key, randomText(random));
        }
        former = contentOf(theirs);
        // QSettings' own close: a fresh QSettings reads the file (under a new
        // name: QSettings keeps the files it wrote) and sets the value.
        const QString closed = theirs + QStringLiteral(".closed");
        {
            QFile copy(closed);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(former);
        }
        QSettings(closed, QSettings::IniFormat).setValue(key, value);
        const QByteArray expected = contentOf(closed);

        const ini::KeyScan scan = ini::ScanForKey(former, u"Radixmill", u"Zip Codes");
        QByteArray encoded;
        ini::AppendEncodedValue(encoded, value);
        const ini::EditedFile edited = ini::WithValue(former, scan, u"Zip Codes", encoded);
        const QByteArray ours =
            edited.before.toByteArray() + edited.middle + edited.after.toByteArray();
        ASSERT_EQ(ours, expected) << "round " << round << "\n"
                                  << former.toStdString() << "\n--- ours:\n"
                                  << ours.toStdString() << "\n--- QSettings:\n"
                                  << expected.toStdString();

        // Each reads the other's value back.
        const ini::KeyScan written = ini::ScanForKey(expected, u"Radixmill", u"Zip Codes");
        ASSERT_TRUE(written.valueBegin);
        EXPECT_EQ(ini::DecodeValue(QByteArrayView(expected).sliced(
                                       *written.valueBegin, written.valueEnd - *written.valueBegin))
                      .text,
                  value);
        // The same through the file: looked through a few bytes at a time,
        // given the value in pieces, read back in pieces.
        ini::KeyScanStream stream(u"Radixmill", u"Zip Codes");
        for (qsizetype at = 0, n = 0; at < former.size(); at += n)
            stream.feed(QByteArrayView(former).sliced(
                at, n = std::min<qsizetype>(1 + random.bounded(9), former.size() - at)));
        if (const std::optional<ini::KeyScan> streamed = stream.finish()) {
            EXPECT_TRUE(*streamed == scan) << "round " << round;
        }
        const QString piecewise = dir.filePath(QStringLiteral("pieces%1.conf").arg(round));
        QFile(theirs).copy(piecewise);
        qsizetype given = 0;
        WriteFileValue(piecewise, u"Radixmill", u"Zip Codes", ini::ValueEncoder::formOf(value),
                       [&](std::span<ListText> room) -> qsizetype {
                           const qsizetype n =
                               std::min<qsizetype>(1 + random.bounded(3), value.size() - given);
                           room.front() = QStringView(value).sliced(given, n);
                           given += n;
                           return n > 0;
                       },
                       {});
        EXPECT_EQ(contentOf(piecewise), expected) << "round " << round;
        if (value.endsWith(u';')) { // given as the list's entries, the ";" added
            const QStringList entries = value.chopped(1).split(u';');
            ini::ValueEncoder::Form form = ini::ValueEncoder::formOf(value);
            form.semicolonAfterEachPiece = true;
            const QString listwise = dir.filePath(QStringLiteral("list%1.conf").arg(round));
            QFile(theirs).copy(listwise);
            qsizetype entry = 0;
            WriteFileValue(listwise, u"Radixmill", u"Zip Codes", form,
                           [&](std::span<ListText> room) -> qsizetype {
                               return entry < entries.size() &&
                                      (room.front() = QStringView(entries[entry++]), true);
                           },
                           {});
            EXPECT_EQ(contentOf(listwise), expected) << "round " << round;
        }
        QString read;
        const auto pieces =
            FileValuePieces(piecewise, "Radixmill", "Zip Codes", u';',
                            [](const QString& p) { ADD_FAILURE() << p.toStdString(); });
        for (ListText piece; pieces->next(piece);)
            read += piece.toString();
        EXPECT_EQ(read, value) << "round " << round;
        const QString mine = dir.filePath(QStringLiteral("ours%1.conf").arg(round));
        QFile file(mine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ours);
        file.close();
        EXPECT_EQ(QSettings(mine, QSettings::IniFormat).value(key).toString(), value);
    }
}

// U+FEFF, which QSettings writes as it stands and drops when it reads, is
// written so that both read it back, wherever it stands in the value.
TEST(SettingsFormat, AByteOrderMarkInAValueComesBack) {
    QTemporaryDir dir;
    for (const QString& value : {u"\uFEFF12;FF;"_s, u"1\uFEFF2;\uFEFF"_s, u"\uFEFFa\0b"_s}) {
        QByteArray file = "[Radixmill]\nZip%20Codes=";
        ini::AppendEncodedValue(file, value);
        const ini::KeyScan scan = ini::ScanForKey(file, u"Radixmill", u"Zip Codes");
        ASSERT_TRUE(scan.valueBegin);
        EXPECT_EQ(ini::DecodeValue(QByteArrayView(file).sliced(*scan.valueBegin)).text, value);
        const QString path = dir.filePath(QString::number(qHash(value)));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("Radixmill/Zip Codes").toString(),
                  value);
    }
}

// "@Rect(...)", "@Size(...)" and "@Point(...)" without their count of
// numbers are text to QSettings; with it, and binary forms, another type.
TEST(SettingsFormat, GeometryFormsAreTextUnlessTheyHoldTheirNumbers) {
    const std::pair<QByteArray, QString> cases[] = {
        {"@Rect(3 4)", u"@Rect(3 4)"_s},
        {"@Rect(1 2)3 4)", QString()}, // QSettings counts each ")" too
        {"@Size(1 2)", QString()},
        {"@Point(1 2 3)", u"@Point(1 2 3)"_s},
        {"@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0\\x31\\0\\x32)", QString()},
    };
    for (const auto& [raw, text] : cases)
        EXPECT_EQ(ini::DecodeValue(raw).text, text) << raw.toStdString();
}

// The reader's corners, each against what QSettings itself reads from the
// same line: blanks around unquoted pieces go, quoted and escaped ones stay,
// list items are cut at "," outside quotes.
TEST(SettingsFormat, ReadsBlanksQuotesAndListsAsQSettingsDoes) {
    const QByteArray cases[] = {
        "a  ",      "a\t",        "  a",         "\"a \"  ", "\"a\" b ",     "a\\t ",
        "a \\x41 ", "a\\   ",     "   ",         "\"  \"",   "a , b ",       "\"a,\" b",
        "a\\, b",   "x \"y\" z ", "a ;comment ", "a\\ \\ ",  "\\0101 b \t ",
    };
    QTemporaryDir dir;
    int fileNumber = 0;
    for (const QByteArray& raw : cases) {
        SCOPED_TRACE(raw.toStdString());
        // A new name each time: QSettings keeps the files it read, by name.
        const QString path = dir.filePath(QString::number(++fileNumber) + u".ini"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Radixmill]\nk=" + raw + "\n");
        file.close();
        const QVariant theirs = QSettings(path, QSettings::IniFormat).value(u"Radixmill/k"_s);
        const ini::DecodedValue ours =
            ini::DecodeValue(raw.first(raw.indexOf(';') < 0 ? raw.size() : raw.indexOf(';')));
        EXPECT_EQ(ours.isPlainText, theirs.typeId() == QMetaType::QString);
        if (ours.isPlainText) {
            EXPECT_EQ(ours.text, theirs.toString());
        }
    }
}

// A long list is handed to the list in batches, whole and in order, with
// events let in between batches (each one, when no wait is asked for).
TEST(RestoreNumberList, RestoresLongListsWholeLettingEventsIn) {
    QString value;
    for (int i = 1; i <= 300000; ++i)
        value += QString::number(i) + (i % 2 ? ";;" : ";"); // empty pieces are skipped
    ListModel list;
    int pauses = 0;
    RestoreNumberList(
        list, value, [&] { ++pauses; }, std::chrono::milliseconds(0));
    EXPECT_EQ(list.entryCount(), 300000);
    EXPECT_EQ(list.mainText(65537), "65537");
    EXPECT_EQ(list.mainText(300000), "300000");
    EXPECT_EQ(pauses, 3) << "one after each piece of at most 2^20 characters";
}

// Long entries, escapes and characters of every width, written a piece at a
// time and read back in pieces that each end after a ";": as QSettings
// reads the file, and whole.
TEST(SettingsStream, LongAndOddValuesRoundTrip) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.conf");
    const QString huge(3 << 20, QChar('7'));
    const QString values[] = {
        "12;" + huge + ";FF;",
        u"\u00e9;\u20ac;\U0001F600;"_s + huge + u"\u00e9;"_s,
        "a\"b;\t;\\;" + huge,
        "@x;" + huge + ";",
        QString(),
    };
    for (const QString& value : values) {
        QFile::remove(path);
        writeFile(path, "[General]\nother=1\n\n[Radixmill]\nZip%20Codes=old\nShowAgain=1\n");
        qsizetype given = 0;
        WriteFileValue(path, u"Radixmill", u"Zip Codes", ini::ValueEncoder::formOf(value),
                       [&](std::span<ListText> room) -> qsizetype {
                           const qsizetype n = std::min<qsizetype>(700'001, value.size() - given);
                           room.front() = QStringView(value).sliced(given, n);
                           given += n;
                           return n > 0;
                       },
                       {});
        SCOPED_TRACE(value.left(20).toStdString());
        QSettings theirs(path, QSettings::IniFormat);
        EXPECT_EQ(theirs.value("Radixmill/Zip Codes").toString(), value);
        EXPECT_EQ(theirs.value("Radixmill/ShowAgain").toString(), "1");
        EXPECT_EQ(theirs.value("other").toString(), "1");
        QString read;
        const auto pieces =
            FileValuePieces(path, "Radixmill", "Zip Codes", u';',
                            [](const QString& p) { ADD_FAILURE() << p.toStdString(); });
        for (ListText piece; pieces->next(piece);) {
            read += piece.toString();
            EXPECT_TRUE(read.isEmpty() || read.size() == value.size() || read.endsWith(u';'));
        }
        EXPECT_EQ(read, value);
    }
}

// The number list saved into a real settings file is the file QSettings
// writes for the list's value, whatever the entries hold: a NUL anywhere
// (the whole value then takes another form), long and wide entries, escapes.
// Each replaced file is closed (on a thread of its own): none stays open.
TEST(SaveNumberList, WritesTheFileQSettingsWrites) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    FileSettingsStore store;
    const QString path = FileSettingsStore::fileOf(SettingsApplication);
    QRandomGenerator random(29);
    const auto openFiles = [] { return QDir("/proc/self/fd").count(); };
    const auto filesBefore = openFiles();
    for (int round = 0; round < 20; ++round) {
        std::vector<QString> entries(std::size_t(random.bounded(3000)));
        for (QString& entry : entries) {
            const int kind = random.bounded(60);
            entry = kind < 6    ? randomText(random)
                    : kind == 6 ? QString(65 + random.bounded(70000), QChar(u'7'))
                                : QString::number(random.generate64());
        }
        ListModel list;
        list.appendRows(entries);
        const QByteArray former = "[Radixmill]\nShowAgain=1\nZip%20Codes=old\n";
        writeFile(path, former);
        SaveNumberList(store, list);
        const QString theirs = dir.filePath(QStringLiteral("theirs%1.conf").arg(round));
        writeFile(theirs, former);
        QSettings(theirs, QSettings::IniFormat)
            .setValue("Radixmill/Zip Codes", NumberListValue(list));
        ASSERT_EQ(contentOf(path), contentOf(theirs)) << "round " << round;
    }
    for (int wait = 0; wait < 200 && openFiles() != filesBefore; ++wait)
        QThread::msleep(10);
    EXPECT_EQ(openFiles(), filesBefore);
    qunsetenv("XDG_CONFIG_HOME");
}
