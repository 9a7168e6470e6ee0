// SPDX-License-Identifier: MIT
// The settings file's text: the INI dialect Qt's QSettings reads and writes
// on Linux, so a file any QSettings program wrote under this name reads
// here, and a file written here reads in QSettings. Only what the program
// needs is done: find one key's value, decode it as QSettings would hand it
// back as a string, and change that one value in place, leaving every other
// byte of the file as it was. A file QSettings wrote comes out byte for byte
// as QSettings would write it.
#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace radixmill::ini {

// What a scan of the file found about one key.
struct KeyScan {
    // Byte range of the last value the key has (after "=", up to the end of
    // its line); none when it has none. A comment after it on the same line
    // ends at `replaceEnd`.
    std::optional<qsizetype> valueBegin;
    qsizetype valueEnd = 0, replaceEnd = 0;
    // Where a new "key=value" line goes when the key has no value yet, and
    // the text that must precede it there (a line break, a group header).
    qsizetype insertAt = 0;
    QByteArray insertPrefix, insertSuffix;
    // Whether anything at all could be read as settings: a group header or
    // a "key=value" line; and whether lines were met that are neither.
    // QSettings counts a byte order mark before a group header as such a
    // line; `strayBesidesMark` leaves it out.
    bool anySettings = false;
    bool strayLines = false, strayBesidesMark = false;
};

KeyScan ScanForKey(QByteArrayView file, QStringView section, QStringView key);

// A value as QSettings hands it back through value().toString(): quotes,
// escapes and "@" forms undone, a bare list ("a, b") joined by ", ". No
// value for "@Invalid()"; no text for binary forms ("@Variant(...)").
// `isPlainText` is false where the stored form is not a single string (a
// list, bytes, another type).
struct DecodedValue {
    std::optional<QString> text;
    bool isPlainText = false;
};
DecodedValue DecodeValue(QByteArrayView raw);

// The text QSettings writes after "=" for a string value.
void AppendEncodedValue(QByteArray& out, QStringView value);
// A key or group name as QSettings writes it ("Zip Codes" -> "Zip%20Codes").
void AppendEncodedKey(QByteArray& out, QStringView key);

// The file as three pieces, with the key set to `encodedValue`: the bytes
// before, the new text, the bytes after. Kept apart so a file of hundreds
// of megabytes is not copied once more to be written.
struct EditedFile {
    QByteArrayView before;
    QByteArray middle;
    QByteArrayView after;
};
EditedFile WithValue(QByteArrayView file, const KeyScan& scan, QStringView key,
                     QByteArray encodedValue);

} // namespace radixmill::ini
