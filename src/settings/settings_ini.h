// SPDX-License-Identifier: MIT
// The settings file's text: the INI dialect Qt's QSettings reads and writes
// on Linux, so a file any QSettings program wrote under this name reads
// here, and a file written here reads in QSettings. Only what the program
// needs is done: find one key's value, decode it as QSettings would hand it
// back as a string, and change that one value in place, leaving every other
// byte of the file as it was. A file QSettings wrote comes out byte for byte
// as QSettings would write it.
#pragma once

#include "core/text_store.h"

#include <exception>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <span>

namespace radixmill::ini {

// What a scan of the file found about one key.
struct KeyScan {
    // Byte range of the last value the key has (after "=", up to the end of
    // its line); none when it has none. A comment after it on the same line
    // ends at `replaceEnd`.
    std::optional<qsizetype> valueBegin;
    qsizetype valueEnd = 0, replaceEnd = 0;
    // In that value: how many quotes (counted up to 3), and whether a "\".
    int valueQuotes = 0;
    bool valueEscapes = false;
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

    bool operator==(const KeyScan&) const = default;
};

KeyScan ScanForKey(QByteArrayView file, QStringView section, QStringView key);

// The same scan of a file given a block at a time, holding no more of it
// than the start of each line: a value of a gigabyte costs nothing.
class KeyScanStream {
  public:
    KeyScanStream(QStringView section, QStringView key);
    ~KeyScanStream();
    KeyScanStream(const KeyScanStream&) = delete;
    KeyScanStream& operator=(const KeyScanStream&) = delete;

    // The next bytes of the file.
    void feed(QByteArrayView block);
    // After the last block. None where the file must be scanned whole to
    // tell (a byte order mark at its start, a key or group name of more
    // than 64 KiB): ScanForKey then.
    std::optional<KeyScan> finish();

  private:
    struct Scanner;
    std::unique_ptr<Scanner> scanner_;
};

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

// The same written a piece at a time, for a value too long to hold twice:
// the form of the whole is told first, then its pieces, in order, are
// appended to `out` as they come (the caller may take bytes out between
// pieces).
// A NUL met in a value whose form said it held none: the whole value has
// to be written again in the form for one.
class UnannouncedNull : public std::exception {
  public:
    const char* what() const noexcept override { return "a NUL the value's form did not announce"; }
};

class ValueEncoder {
  public:
    // What the whole value holds that changes how it is written: quotes
    // around it (it holds ";", "," or "=", or starts or ends with a blank),
    // a NUL ("@String(...)"), a "@" at its start.
    struct Form {
        bool quoted = false, hasNull = false, startsWithAt = false;
        // A list: each piece is an entry, and ";" follows each one.
        bool semicolonAfterEachPiece = false;
    };
    static Form formOf(QStringView value);

    ValueEncoder(QByteArray& out, Form form);
    ~ValueEncoder();
    ValueEncoder(const ValueEncoder&) = delete;
    ValueEncoder& operator=(const ValueEncoder&) = delete;

    void put(ListText piece);
    // A ";" after an entry; most often a byte appended, no more.
    void putSemicolon();
    // The longest entry putEntries takes.
    static constexpr qsizetype ShortEntry = 64;
    // Entries of a list of at most ShortEntry characters each, each
    // followed by ";": as put() and putSemicolon() one by one, but with one
    // resize of the buffer for them all, and the entries with nothing to
    // escape (every number) copied as they are.
    void putEntries(std::span<const ListText> entries);
    // After the last piece.
    void finish();

  private:
    class Escaper;
    template <class Unit> void putUnits(const Unit* units, qsizetype count);

    QByteArray& out_;
    Form form_;
    std::unique_ptr<Escaper> escaper_;
};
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
