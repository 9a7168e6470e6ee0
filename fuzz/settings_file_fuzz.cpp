// SPDX-License-Identifier: MIT
// The settings file against QSettings' own reader: input is a file's text,
// optionally followed by NUL and a new "Zip Codes" value (UTF-8). What the
// program reads of the key must be what QSettings reads; so must be whether
// the file holds lines that are not settings. After the program sets the
// value, QSettings must read that value back and every other key unchanged.
#include "fuzz_support.h"
#include "settings/settings_ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

using namespace radixmill;

namespace {

const QString Key = QStringLiteral("Radixmill/Zip Codes");

// A new name every time: QSettings keeps files it read, by name, and may
// not notice one rewritten within the same second.
QString freshPath() {
    static int counter = 0;
    return QDir::tempPath() + QStringLiteral("/radixmill-settings-fuzz-%1-%2.conf")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(++counter);
}

// What QSettings reads: the key's value, and every other key's. A key read
// from an odd name ("[Radixmill\\]" gives "Radixmill//Zip Codes") that
// QSettings looks up as the key itself is not another key.
struct Reference {
    QVariant value;
    QMap<QString, QVariant> others;
    bool formatError = false;
};

QString normalized(const QString& key) {
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

Reference readWithQSettings(QByteArrayView text) {
    const QString path = freshPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), text.size()) != text.size())
            std::abort();
    }
    Reference reference;
    {
        const QSettings settings(path, QSettings::IniFormat);
        // allKeys() first: it parses every group, where value() alone parses
        // only the one its key names, and may miss the key given above all
        // groups as "Radixmill\Zip%20Codes".
        for (const QString& key : settings.allKeys())
            if (normalized(key) != Key)
                reference.others.insert(key, settings.value(key));
        reference.value = settings.value(Key);
        // Groups are parsed when first asked for: the status comes last.
        reference.formatError = settings.status() == QSettings::FormatError;
    }
    QFile::remove(path);
    return reference;
}

// The text the program stands by for a value QSettings read; none where it
// has no text of its own (another type).
std::optional<std::optional<QString>> textOf(const QVariant& value) {
    if (!value.isValid())
        return std::optional<QString>();
    switch (value.typeId()) {
    case QMetaType::QStringList:
        return std::optional<QString>(value.toStringList().join(QStringLiteral(", ")));
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QVariantList:
        return std::optional<QString>(value.toString());
    default:
        return std::nullopt;
    }
}

std::string shownText(const std::optional<QString>& text) {
    return text ? fuzz::shown(std::u16string_view(reinterpret_cast<const char16_t*>(text->utf16()),
                                                  std::size_t(text->size())))
                : std::string("(none)");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView input(data, qsizetype(size));
    // QSettings reads binary values ("@Variant(...)") trusting the sizes in
    // them, to the point of asking for gigabytes; the program does not read
    // them at all. Such files are left out.
    if (input.contains("Variant(") || input.contains("DateTime("))
        return 0;
    const qsizetype nul = input.indexOf('\0');
    const QByteArrayView file = nul < 0 ? input : input.first(nul);
    const QString value =
        nul < 0 ? QStringLiteral("12;FF;") : QString::fromUtf8(input.sliced(nul + 1));

    const Reference before = readWithQSettings(file);
    const ini::KeyScan scan = ini::ScanForKey(file, u"Radixmill", u"Zip Codes");
    if (scan.strayLines != before.formatError)
        fuzz::mismatch("lines that are not settings: " + std::to_string(scan.strayLines));
    const std::optional<QString> ours =
        scan.valueBegin
            ? ini::DecodeValue(file.sliced(*scan.valueBegin, scan.valueEnd - *scan.valueBegin)).text
            : std::nullopt;
    const auto theirs = textOf(before.value);
    if (theirs && ours != *theirs)
        fuzz::mismatch("read " + shownText(ours) + ", QSettings read " + shownText(*theirs));

    QByteArray encoded;
    ini::AppendEncodedValue(encoded, value);
    const ini::EditedFile edited = ini::WithValue(file, scan, u"Zip Codes", encoded);
    const Reference after =
        readWithQSettings(edited.before.toByteArray() + edited.middle + edited.after.toByteArray());
    if (after.value.typeId() != QMetaType::QString || after.value.toString() != value)
        fuzz::mismatch("wrote " + shownText(value) + ", QSettings read " +
                       shownText(after.value.toString()));
    if (after.others != before.others)
        fuzz::mismatch("other keys changed: " + std::to_string(before.others.size()) + " -> " +
                       std::to_string(after.others.size()));
    return 0;
}
