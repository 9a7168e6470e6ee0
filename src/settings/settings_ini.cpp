// SPDX-License-Identifier: MIT
#include "settings/settings_ini.h"

namespace radixmill::ini {

namespace {

const QByteArrayView ByteOrderMark("\xef\xbb\xbf");

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpecial(char c) {
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// One logical line as QSettings cuts the file: leading blanks and ";"
// comment lines skipped, ended by a line break outside quotes (a "\" joins
// the next physical line) or by a ";" outside quotes, which starts a comment.
struct Line {
    qsizetype start = 0, length = 0, equals = -1;
    // How the file's last line left off: inside quotes, or after a "\"
    // that takes the next byte with it.
    bool inQuotes = false, danglingEscape = false;
};

// Cutting one logical line: `i` runs over the bytes, `start` is where the
// line begins once blank and comment lines before it are skipped.
struct LineScan {
    QByteArrayView d;
    Line& line;
    qsizetype n = d.size(), start = 0, i = 0;
    bool inQuotes = false;

    // Moves past ordinary bytes; false at the end of the file.
    bool skipPlain() {
        while (i < n && !isSpecial(d[i]))
            ++i;
        return i < n;
    }
    // The byte just passed, a special one; false when it ends the line
    // (then `i` is left on it).
    bool take(char ch) {
        if (ch == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
            return true;
        }
        if (ch == '\\') {
            escape();
            return true;
        }
        if (ch == '"') {
            inQuotes = !inQuotes;
            return true;
        }
        if (i == start + 1) { // a line break before anything, or ";" opening a comment line
            if (isLineBreak(ch))
                ++start;
            else
                skipComment();
            return true;
        }
        return endsUnlessQuoted();
    }
    // A "\" takes the next byte with it (a CR LF or LF CR pair counts as one).
    // At the end of the file it would take a byte written after it: the
    // next byte, or an LF after the CR it took.
    void escape() {
        line.danglingEscape = i == n;
        if (i == n)
            return;
        const char first = d[i++];
        if (i < n && ((first == '\n' && d[i] == '\r') || (first == '\r' && d[i] == '\n')))
            ++i;
        else if (i == n && first == '\r')
            line.danglingEscape = true;
    }
    void skipComment() {
        while (i < n && !isLineBreak(d[i]))
            ++i;
        while (i < n && isSpace(d[i]))
            ++i;
        start = i;
    }
    // A line break or ";" outside quotes ends the line.
    bool endsUnlessQuoted() {
        if (inQuotes)
            return true;
        --i;
        return false;
    }
};

bool nextLine(QByteArrayView d, qsizetype& pos, Line& line) {
    line.equals = -1;
    line.danglingEscape = false;
    LineScan scan{d, line};
    scan.start = pos;
    while (scan.start < scan.n && isSpace(d[scan.start]))
        ++scan.start;
    scan.i = scan.start;
    while (scan.skipPlain() && scan.take(d[scan.i++])) {
    }
    line.inQuotes = scan.inQuotes;
    pos = scan.i;
    line.start = scan.start;
    line.length = scan.i - scan.start;
    return line.length > 0;
}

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

// Where the physical line holding a logical line ends: past a comment that
// follows it, before its line break (`withBreak`: after it).
qsizetype physicalEnd(QByteArrayView d, qsizetype end, bool withBreak) {
    const qsizetype n = d.size();
    if (end < n && d[end] == ';')
        while (end < n && !isLineBreak(d[end]))
            ++end;
    if (withBreak && end < n && d[end] == '\r')
        ++end;
    if (withBreak && end < n && d[end] == '\n')
        ++end;
    return end;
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
void placeNewGroup(KeyScan& scan, QByteArrayView d, qsizetype begin, QStringView section,
                   std::optional<qsizetype> laterGroup) {
    scan.insertAt = laterGroup.value_or(d.size());
    if (!laterGroup && d.sliced(begin).trimmed().size() > 0)
        scan.insertPrefix = "\n";
    scan.insertPrefix += '[';
    AppendEncodedKey(scan.insertPrefix, section);
    scan.insertPrefix += "]\n";
    if (laterGroup)
        scan.insertSuffix = "\n";
}

// A new line starts on a line of its own. The file's last line may run to
// its end unfinished: inside quotes (which would take a line break), after
// a "\" that would take the next byte, or just without a line break. It is
// finished first.
void closeLastLine(KeyScan& scan, QByteArrayView d, qsizetype begin, const Line& last) {
    const bool openAtEnd =
        scan.insertAt == d.size() && last.length > 0 && last.start + last.length == d.size();
    if (!openAtEnd) {
        if (scan.insertAt > begin && !isLineBreak(d[scan.insertAt - 1]))
            scan.insertPrefix.prepend('\n');
        return;
    }
    QByteArray closing = last.danglingEscape ? "\n" : "";
    if (last.inQuotes)
        closing += '"';
    closing += '\n';
    scan.insertPrefix.prepend(closing);
}

// One pass over the file's logical lines, following the group they are in.
class KeyScanner {
  public:
    KeyScanner(QByteArrayView d, QStringView section, QStringView key)
        : d_(d), section_(section), key_(key), targetGroup_(section.toString() + u'/'),
          target_(targetGroup_ + key.toString()) {}

    // Reads the lines of `d_.first(end)` from `pos`.
    void read(qsizetype pos, qsizetype end) {
        const QByteArrayView part = d_.first(end);
        while (nextLine(part, pos, line_)) {
            last_ = line_;
            visit();
        }
    }

    KeyScan finish(qsizetype begin) {
        if (!targetSeen_)
            placeNewGroup(scan_, d_, begin, section_, laterGroup_);
        closeLastLine(scan_, d_, begin, last_);
        return std::move(scan_);
    }

  private:
    void visit() {
        const QByteArrayView text = d_.sliced(line_.start, line_.length);
        const qsizetype end = line_.start + line_.length;
        if (text.startsWith('[')) {
            enterGroup(text, end);
            return;
        }
        if (line_.equals < 0) {
            const bool stray = !text.startsWith(';');
            scan_.strayLines |= stray;
            scan_.strayBesidesMark |=
                stray && !(text.startsWith(ByteOrderMark) && text.sliced(3).trimmed().isEmpty());
            return;
        }
        scan_.anySettings = true;
        // QSettings trims a key of every blank, form feeds and vertical tabs included.
        const QString name =
            decodedKey(d_.sliced(line_.start, line_.equals - line_.start).trimmed());
        // The same key in the group itself and as "Group\Key" above every
        // group: QSettings reads the group's, wherever each stands.
        if (group_.size() + name.size() == target_.size() && group_ + name == target_ &&
            (inTarget_ || !valueInTarget_)) {
            valueInTarget_ = inTarget_;
            scan_.valueBegin = line_.equals + 1;
            scan_.valueEnd = end;
            scan_.replaceEnd = physicalEnd(d_, end, false);
        }
        // Keys of a group QSettings wrote are sorted: a new one goes in its place.
        if (inTarget_ && !placed_) {
            placed_ = name > key_;
            scan_.insertAt = placed_ ? line_.start : physicalEnd(d_, end, true);
        }
    }

    void enterGroup(QByteArrayView text, qsizetype end) {
        scan_.anySettings = true;
        scan_.strayLines |= text.indexOf(']') < 0;
        scan_.strayBesidesMark |= text.indexOf(']') < 0;
        group_ = groupOf(text);
        inTarget_ = group_ == targetGroup_;
        // QSettings writes its groups sorted by name: a new one goes before
        // the first that sorts after it.
        if (!laterGroup_ && !group_.isEmpty() && QStringView(group_).chopped(1) > section_)
            laterGroup_ = line_.start;
        if (inTarget_) {
            targetSeen_ = true;
            placed_ = false;
            scan_.insertAt = physicalEnd(d_, end, true);
        }
    }

    QByteArrayView d_;
    QStringView section_, key_;
    QString targetGroup_, target_, group_;
    KeyScan scan_;
    Line line_, last_;
    bool inTarget_ = false, targetSeen_ = false, placed_ = false, valueInTarget_ = false;
    std::optional<qsizetype> laterGroup_;
};

} // namespace

KeyScan ScanForKey(QByteArrayView d, QStringView section, QStringView key) {
    KeyScanner scanner(d, section, key);
    if (!d.startsWith(ByteOrderMark)) {
        scanner.read(0, d.size());
        return scanner.finish(0);
    }
    // QSettings looks for group headers past a byte order mark, but reads
    // the keys before the first header with the mark as part of their first
    // line: a mark alone on that line is a line that is not a setting.
    qsizetype pos = 3;
    Line line;
    qsizetype firstHeader = d.size();
    while (nextLine(d, pos, line))
        if (d[line.start] == '[') {
            firstHeader = line.start;
            break;
        }
    scanner.read(0, firstHeader);
    scanner.read(firstHeader, d.size());
    return scanner.finish(3);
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
