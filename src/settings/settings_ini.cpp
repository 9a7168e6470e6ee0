// SPDX-License-Identifier: MIT
#include "settings/settings_ini.h"

#include "settings/settings_ini_lines.h"

#include <algorithm>

namespace radixmill::ini {

namespace {

const QByteArrayView ByteOrderMark("\xef\xbb\xbf");

// A key or group name as written: "%XX" and "%UXXXX" escapes, "\" for "/".
QString decodedKey(QByteArrayView bytes) {
    const QString text = QString::fromUtf8(bytes);
    const qsizetype size = text.size();
    QString result;
    result.reserve(size);
    for (qsizetype i = 0; i < size;) {
        const QChar ch = text[i];
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (ch != u'%' || i == size - 1) {
            result += ch;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        qsizetype digits = 2;
        if (text[i + 1] == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code =
            first + digits <= size ? QStringView(text).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// The group prefix of keys below a header line ("" for [General]).
QString groupOf(QByteArrayView header) {
    qsizetype close = header.indexOf(']');
    if (close < 0)
        close = header.size();
    const QByteArrayView name = header.sliced(1, close - 1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return {};
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1)) + u'/';
    return decodedKey(name) + u'/';
}

// Where a new group goes: before the first that sorts after it, else at
// the end, with the blank line QSettings puts between groups.
void placeNewGroup(KeyScan& scan, bool textAfterBegin, QStringView section,
                   std::optional<qsizetype> laterGroup, qsizetype size) {
    scan.insertAt = laterGroup.value_or(size);
    if (!laterGroup && textAfterBegin)
        scan.insertPrefix = "\n";
    scan.insertPrefix += '[';
    AppendEncodedKey(scan.insertPrefix, section);
    scan.insertPrefix += "]\n";
    if (laterGroup)
        scan.insertSuffix = "\n";
}

} // namespace

// Outside the anonymous namespace: KeyScanStream's state holds one.

// What the scan needs to know of the file as a whole.
struct FileEnd {
    qsizetype begin = 0;         // where settings start (past a byte order mark)
    qsizetype size = 0;          // the file's length
    bool textAfterBegin = false; // anything but blanks from `begin` on
    bool endsInLineBreak = false;
};

// One pass over the file's logical lines, following the group they are in.
class KeyScanner {
  public:
    KeyScanner(QStringView section, QStringView key)
        : section_(section), key_(key), targetGroup_(section.toString() + u'/'),
          target_(targetGroup_ + key.toString()) {}

    // Needs the whole of a line that was cut short: the key or group name,
    // or all of a line that is no setting.
    bool incomplete() const { return incomplete_; }

    void visit(const LogicalLine& line) {
        last_ = line;
        const QByteArrayView text = line.head;
        if (text.startsWith('[')) {
            incomplete_ |= !line.whole && text.indexOf(']') < 0;
            enterGroup(line);
            return;
        }
        if (line.equals < 0) {
            incomplete_ |= !line.whole && text.startsWith(ByteOrderMark);
            const bool stray = !text.startsWith(';');
            scan_.strayLines |= stray;
            scan_.strayBesidesMark |=
                stray && !(text.startsWith(ByteOrderMark) && text.sliced(3).trimmed().isEmpty());
            return;
        }
        scan_.anySettings = true;
        if (line.equals - line.start > text.size()) {
            incomplete_ = true;
            return;
        }
        // QSettings trims a key of every blank, form feeds and vertical tabs included.
        const QString name = decodedKey(text.first(line.equals - line.start).trimmed());
        // The same key in the group itself and as "Group\Key" above every
        // group: QSettings reads the group's, wherever each stands.
        if (group_.size() + name.size() == target_.size() && group_ + name == target_ &&
            (inTarget_ || !valueInTarget_)) {
            valueInTarget_ = inTarget_;
            scan_.valueBegin = line.equals + 1;
            scan_.valueEnd = line.end;
            scan_.replaceEnd = line.replaceEnd;
            scan_.valueQuotes = line.valueQuotes;
            scan_.valueEscapes = line.valueEscapes;
        }
        // Keys of a group QSettings wrote are sorted: a new one goes in its place.
        if (inTarget_ && !placed_) {
            placed_ = name > key_;
            insertAt(placed_ ? line.start : line.breakEnd,
                     placed_ ? line.breakBeforeStart : line.breakBeforeBreakEnd);
        }
    }

    KeyScan finish(const FileEnd& file) {
        if (!targetSeen_) {
            placeNewGroup(scan_, file.textAfterBegin, section_, laterGroup_, file.size);
            insertAfterBreak_ = laterGroup_ ? laterGroupAfterBreak_ : file.endsInLineBreak;
        }
        closeLastLine(file);
        return std::move(scan_);
    }

  private:
    void insertAt(qsizetype at, bool afterBreak) {
        scan_.insertAt = at;
        insertAfterBreak_ = afterBreak;
    }

    void enterGroup(const LogicalLine& line) {
        const QByteArrayView text = line.head;
        scan_.anySettings = true;
        scan_.strayLines |= text.indexOf(']') < 0;
        scan_.strayBesidesMark |= text.indexOf(']') < 0;
        group_ = groupOf(text);
        inTarget_ = group_ == targetGroup_;
        // QSettings writes its groups sorted by name: a new one goes before
        // the first that sorts after it.
        if (!laterGroup_ && !group_.isEmpty() && QStringView(group_).chopped(1) > section_) {
            laterGroup_ = line.start;
            laterGroupAfterBreak_ = line.breakBeforeStart;
        }
        if (inTarget_) {
            targetSeen_ = true;
            placed_ = false;
            insertAt(line.breakEnd, line.breakBeforeBreakEnd);
        }
    }

    // A new line starts on a line of its own. The file's last line may run
    // to its end unfinished: inside quotes (which would take a line break),
    // after a "\" that would take the next byte, or just without a line
    // break. It is finished first.
    void closeLastLine(const FileEnd& file) {
        const bool openAtEnd =
            scan_.insertAt == file.size && last_.end > last_.start && last_.end == file.size;
        if (!openAtEnd) {
            if (scan_.insertAt > file.begin && !insertAfterBreak_)
                scan_.insertPrefix.prepend('\n');
            return;
        }
        QByteArray closing = last_.danglingEscape ? "\n" : "";
        if (last_.inQuotes)
            closing += '"';
        closing += '\n';
        scan_.insertPrefix.prepend(closing);
    }

    QStringView section_, key_;
    QString targetGroup_, target_, group_;
    KeyScan scan_;
    LogicalLine last_;
    bool inTarget_ = false, targetSeen_ = false, placed_ = false, valueInTarget_ = false;
    bool insertAfterBreak_ = false, laterGroupAfterBreak_ = false, incomplete_ = false;
    std::optional<qsizetype> laterGroup_;
};

namespace {

// The start of a line is kept up to this; a longer key or group name (none
// that QSettings or this program writes) has the file read whole.
constexpr qsizetype KeptHead = 1 << 16;

} // namespace

KeyScan ScanForKey(QByteArrayView d, QStringView section, QStringView key) {
    KeyScanner scanner(section, key);
    const auto visit = [&](const LogicalLine& line) { scanner.visit(line); };
    LineCutter whole(d.size());
    qsizetype begin = 0;
    if (!d.startsWith(ByteOrderMark)) {
        LineCutter::cutWhole(d, 0, visit, whole);
    } else {
        // QSettings looks for group headers past a byte order mark, but reads
        // the keys before the first header with the mark as part of their
        // first line: a mark alone on that line is a line that is not a
        // setting.
        begin = 3;
        qsizetype firstHeader = d.size();
        LineCutter past(d.size(), 3);
        LineCutter::cutWhole(
            d.sliced(3), 3,
            [&](const LogicalLine& line) {
                if (line.head.startsWith('['))
                    firstHeader = std::min(firstHeader, line.start);
            },
            past);
        LineCutter before(d.size());
        LineCutter::cutWhole(d.first(firstHeader), 0, visit, before);
        whole = LineCutter(d.size(), firstHeader);
        LineCutter::cutWhole(d.sliced(firstHeader), firstHeader, visit, whole);
    }
    return scanner.finish({begin, d.size(), !d.sliced(begin).trimmed().isEmpty(),
                           !d.isEmpty() && (d.back() == '\n' || d.back() == '\r')});
}

struct KeyScanStream::Scanner {
    Scanner(QStringView section, QStringView key) : keys(section, key) {}
    KeyScanner keys;
    LineCutter lines{KeptHead};
    QByteArray start; // the file's first bytes, for a byte order mark
};

KeyScanStream::KeyScanStream(QStringView section, QStringView key)
    : scanner_(std::make_unique<Scanner>(section, key)) {}

KeyScanStream::~KeyScanStream() = default;

void KeyScanStream::feed(QByteArrayView block) {
    Scanner& s = *scanner_;
    if (s.start.size() < 3)
        s.start += block.first(std::min<qsizetype>(block.size(), 3 - s.start.size()));
    s.lines.feed(block, [&](const LogicalLine& line) { s.keys.visit(line); });
}

std::optional<KeyScan> KeyScanStream::finish() {
    Scanner& s = *scanner_;
    s.lines.finish([&](const LogicalLine& line) { s.keys.visit(line); });
    if (s.keys.incomplete() || s.start.startsWith(ByteOrderMark))
        return std::nullopt;
    return s.keys.finish(
        {0, s.lines.size(), s.lines.lastNonBlank() >= 0, s.lines.endsInLineBreak()});
}

EditedFile WithValue(QByteArrayView file, const KeyScan& scan, QStringView key,
                     QByteArray encodedValue) {
    if (scan.valueBegin)
        return {file.first(*scan.valueBegin), std::move(encodedValue),
                file.sliced(scan.replaceEnd)};
    QByteArray middle = scan.insertPrefix;
    middle.reserve(middle.size() + key.size() * 3 + encodedValue.size() + 2);
    AppendEncodedKey(middle, key);
    middle += '=';
    middle += encodedValue;
    middle += '\n';
    middle += scan.insertSuffix;
    return {file.first(scan.insertAt), std::move(middle), file.sliced(scan.insertAt)};
}

void AppendEncodedKey(QByteArray& out, QStringView key) {
    static const char hex[] = "0123456789ABCDEF";
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') ||
                   (ch >= u'0' && ch <= u'9') || ch == u'_' || ch == u'-' || ch == u'.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(ch >> shift) & 15];
        }
    }
}

} // namespace radixmill::ini
