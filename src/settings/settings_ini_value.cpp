// SPDX-License-Identifier: MIT
// Values of the settings file: QSettings' string escapes, its quoting, its
// "@" forms and its bare lists, both ways. A value of hundreds of megabytes
// goes through each direction in one pass into one buffer.
#include "settings/settings_ini.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <QStringDecoder>
#include <QStringList>
#include <vector>

namespace radixmill::ini {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether every byte goes out as it is: printable ASCII but for the quote
// and the backslash. Eight bytes at a time, each test asking only whether
// any byte of the word fails it (the byte order does not matter); the last
// word ends at the text's end, over bytes already looked at (a word put
// together from fewer bytes would wait for each of them to be stored).
bool isPlain(QLatin1StringView bytes) {
    constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
    const auto anyZero = [](std::uint64_t w) { return (w - Ones) & ~w & Highs; };
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    if (n < 8) {
        bool special = false;
        for (qsizetype i = 0; i < n; ++i)
            special |= (unsigned(p[i]) - 0x20u >= 0x5Fu) | (p[i] == '"') | (p[i] == '\\');
        return !special;
    }
    std::uint64_t special = 0;
    for (qsizetype at = 0; at < n; at += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + std::min(at, n - 8), sizeof w);
        special |= ((w - 0x20 * Ones) & ~w & Highs) | (((w + Ones) | w) & Highs) |
                   anyZero(w ^ ('"' * Ones)) | anyZero(w ^ ('\\' * Ones));
    }
    return special == 0;
}

bool isLineBreakChar(char c) {
    return c == '\n' || c == '\r';
}

char16_t simpleEscape(char c) {
    switch (c) {
    case 'a':
        return u'\a';
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'v':
        return u'\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return static_cast<char16_t>(c);
    default:
        return 0;
    }
}

// Undoes the escapes of one value into `out` (sized to hold it): QSettings'
// own reading, down to its quirks (bytes of one character split by an
// escape still join; blanks after an unquoted piece go; "," outside quotes
// separates list items, whose ends land in `itemEnds`).
class Unescaper {
  public:
    Unescaper(QByteArrayView in, QChar* out) : in_(in), base_(out), w_(out) {}
    qsizetype run(std::vector<qsizetype>& itemEnds);

  private:
    qsizetype at() const { return w_ - base_; }
    void chop() {
        while (at() > chopLimit_ && (w_[-1] == u' ' || w_[-1] == u'\t'))
            --w_;
    }
    bool escape(); // after "\": false at the end of the value
    bool numberEscape(int base);

    QByteArrayView in_;
    QChar* base_;
    QChar* w_;
    qsizetype i_ = 0, chopLimit_ = 0;
    QStringDecoder utf8_{QStringDecoder::Utf8};
};

qsizetype Unescaper::run(std::vector<qsizetype>& itemEnds) {
    const qsizetype n = in_.size();
    bool inQuotes = false, quoted = false;
    // Blanks are skipped at the start, after a closing quote and after a
    // separator; blanks that end a piece go from where the last escape,
    // quote or separator left off.
    auto skipSpaces = [&] {
        while (i_ < n && (in_[i_] == ' ' || in_[i_] == '\t'))
            ++i_;
        chopLimit_ = at();
    };
    skipSpaces();
    while (i_ < n) {
        const char c = in_[i_];
        if (c == '\\') {
            ++i_;
            if (!escape())
                return at();
            chopLimit_ = at();
        } else if (c == '"') {
            ++i_;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces();
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chop();
            itemEnds.push_back(at());
            quoted = false;
            ++i_;
            skipSpaces();
        } else {
            qsizetype j = i_ + 1;
            while (j < n && in_[j] != '\\' && in_[j] != '"' && in_[j] != ',')
                ++j;
            w_ = utf8_.appendToBuffer(w_, in_.sliced(i_, j - i_));
            i_ = j;
        }
    }
    if (!quoted)
        chop();
    return at();
}

bool Unescaper::escape() {
    const qsizetype n = in_.size();
    if (i_ >= n)
        return false;
    const char c = in_[i_++];
    if (const char16_t simple = simpleEscape(c)) {
        *w_++ = QChar(simple);
        return true;
    }
    if (c == 'x') {
        if (i_ >= n)
            return false;
        if (hexValue(in_[i_]) >= 0)
            return numberEscape(16);
    } else if (c >= '0' && c <= '7') {
        --i_;
        return numberEscape(8);
    } else if (isLineBreakChar(c) && i_ < n && isLineBreakChar(in_[i_]) && in_[i_] != c) {
        ++i_;
    }
    return true;
}

bool Unescaper::numberEscape(int base) {
    char16_t value = 0;
    while (i_ < in_.size()) {
        const int digit = hexValue(in_[i_]);
        if (digit < 0 || digit >= base)
            break;
        value = static_cast<char16_t>(value * base + digit);
        ++i_;
    }
    *w_++ = QChar(value);
    return i_ < in_.size();
}

// Whether "@Rect(...)" and the like hold the count of numbers their type
// needs; QSettings counts one for each blank and each ")".
bool holdsArguments(QStringView text, qsizetype open, qsizetype count) {
    return text.sliced(open + 1).count(u' ') + text.sliced(open + 1).count(u')') == count;
}

// What QSettings makes of one stored string: "@" forms undone. A geometry
// form with the wrong count of numbers stays the text it is.
DecodedValue fromStored(QString text) {
    if (text.startsWith(u'@')) {
        if (text.endsWith(u')')) {
            if (text.startsWith(u"@ByteArray("))
                return {QString::fromUtf8(QStringView(text).sliced(11).chopped(1).toLatin1()),
                        false};
            if (text.startsWith(u"@String("))
                return {text.sliced(8).chopped(1), true};
            if (text == u"@Invalid()")
                return {};
            // Binary forms are not read: nothing of the program's is kept so,
            // and their sizes cannot be trusted.
            if (text.startsWith(u"@Variant(") || text.startsWith(u"@DateTime(") ||
                (text.startsWith(u"@Rect(") && holdsArguments(text, 5, 4)) ||
                (text.startsWith(u"@Size(") && holdsArguments(text, 5, 2)) ||
                (text.startsWith(u"@Point(") && holdsArguments(text, 6, 2)))
                return {QString(), false}; // another type: no text of its own
        }
        if (text.startsWith(u"@@"))
            return {text.sliced(1), true};
    }
    return {std::move(text), true};
}

} // namespace

DecodedValue DecodeValue(QByteArrayView raw) {
    QString text(raw.size() + 8, Qt::Uninitialized);
    std::vector<qsizetype> itemEnds;
    Unescaper unescaper(raw, text.data());
    text.truncate(unescaper.run(itemEnds));
    if (itemEnds.empty())
        return fromStored(std::move(text));
    // A bare list: items that are other types make the whole no text.
    QStringList items;
    qsizetype from = 0;
    itemEnds.push_back(text.size());
    for (const qsizetype end : itemEnds) {
        QString item = text.sliced(from, end - from);
        if (item.startsWith(u'@') && !item.startsWith(u"@@"))
            return {QString(), false};
        items.append(item.startsWith(u'@') ? item.sliced(1) : item);
        from = end;
    }
    return {items.join(QStringLiteral(", ")), false};
}

// QSettings' escaping of a string, one UTF-16 unit (or Latin-1 byte) at a
// time, into a buffer sized for the worst case. Valid UTF-16 is taken for
// granted: a lone surrogate becomes U+FFFD.
class ValueEncoder::Escaper {
  public:
    // `nullAnnounced`: the value's form is the one for a NUL.
    explicit Escaper(bool nullAnnounced) : nullAnnounced_(nullAnnounced) {}

    // At most this many bytes a unit ("\x1f", or UTF-8), six for "\xfeff".
    static constexpr qsizetype MostBytes = 6;

    // Escapes `count` units from `p` into `out`; returns the end.
    template <class Unit> char* put(char* out, const Unit* p, qsizetype count) {
        w_ = out;
        for (const Unit* end = p + count; p != end; ++p) {
            const auto ch = static_cast<char16_t>(*p);
            if (ch >= 0x20 && ch < 0x7F && ch != u'"' && ch != u'\\' && !escapeNextDigit_)
                *w_++ = static_cast<char>(ch);
            else
                putSpecial(ch);
        }
        return w_;
    }

    // The next plain character goes out as it is.
    bool takesPlain() const { return !escapeNextDigit_ && high_ == 0; }

  private:
    void putHex(char16_t ch) {
        static const char hex[] = "0123456789abcdef";
        *w_++ = '\\';
        *w_++ = 'x';
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const int digit = (ch >> shift) & 15;
            started |= digit != 0 || shift == 0;
            if (started)
                *w_++ = hex[digit];
        }
    }
    void putSpecial(char16_t ch);
    void putUtf8(char16_t ch);

    char* w_ = nullptr;
    bool nullAnnounced_;
    bool escapeNextDigit_ = false; // "\x1" then "2" would read as "\x12"
    char16_t high_ = 0;            // a high surrogate waiting for its pair
};

void ValueEncoder::Escaper::putSpecial(char16_t ch) {
    if (escapeNextDigit_ && ch < 0x80 && hexValue(static_cast<char>(ch)) >= 0) {
        putHex(ch);
        return;
    }
    if (ch == 0 && !nullAnnounced_)
        throw UnannouncedNull();
    escapeNextDigit_ = false;
    static const char letters[] = "abtnvfr"; // the escapes of codes 7 to 13
    if (ch == 0 || (ch >= 7 && ch <= 13)) {
        *w_++ = '\\';
        *w_++ = ch == 0 ? '0' : letters[ch - 7];
        escapeNextDigit_ = ch == 0;
    } else if (ch == u'"' || ch == u'\\') {
        *w_++ = '\\';
        *w_++ = static_cast<char>(ch);
    } else if (ch <= 0x1F) {
        putHex(ch);
        escapeNextDigit_ = true;
    } else if (ch == 0xFEFF) {
        // QSettings writes this one as UTF-8 but drops it when it reads the
        // file back; as an escape it comes back.
        if (high_) {
            high_ = 0;
            putUtf8(0xFFFD);
        }
        putHex(ch);
        escapeNextDigit_ = true;
    } else {
        putUtf8(ch);
    }
}

void ValueEncoder::Escaper::putUtf8(char16_t ch) {
    if (high_ && QChar::isLowSurrogate(ch)) {
        const char32_t code = QChar::surrogateToUcs4(high_, ch);
        high_ = 0;
        *w_++ = static_cast<char>(0xF0 | (code >> 18));
        *w_++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *w_++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *w_++ = static_cast<char>(0x80 | (code & 0x3F));
        return;
    }
    if (high_) {
        high_ = 0;
        putUtf8(0xFFFD);
    }
    if (QChar::isHighSurrogate(ch)) {
        high_ = ch;
        return;
    }
    if (QChar::isLowSurrogate(ch))
        ch = 0xFFFD;
    if (ch < 0x80) {
        *w_++ = static_cast<char>(ch);
    } else if (ch < 0x800) {
        *w_++ = static_cast<char>(0xC0 | (ch >> 6));
        *w_++ = static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        *w_++ = static_cast<char>(0xE0 | (ch >> 12));
        *w_++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        *w_++ = static_cast<char>(0x80 | (ch & 0x3F));
    }
}

ValueEncoder::Form ValueEncoder::formOf(QStringView value) {
    Form form;
    form.hasNull = value.contains(QChar(0));
    form.startsWithAt = value.startsWith(u'@');
    form.quoted =
        !value.isEmpty() && ((!form.hasNull && !form.startsWithAt && value.front() == u' ') ||
                             (!form.hasNull && value.back() == u' '));
    form.quoted =
        form.quoted || value.contains(u';') || value.contains(u',') || value.contains(u'=');
    return form;
}

ValueEncoder::ValueEncoder(QByteArray& out, Form form)
    : out_(out), form_(form), escaper_(std::make_unique<Escaper>(form.hasNull)) {
    // A string holding NUL travels as "@String(...)"; one starting with "@"
    // gets a second "@", so it is not taken for another type.
    if (form_.quoted)
        out_ += '"';
    if (form_.hasNull)
        put(QStringView(u"@String("));
    else if (form_.startsWithAt)
        put(QStringView(u"@"));
}

ValueEncoder::~ValueEncoder() = default;

template <class Unit> void ValueEncoder::putUnits(const Unit* units, qsizetype count) {
    // A short piece (an entry of a list, its ";") goes through the stack:
    // one call on the buffer, not a resize and a truncation.
    constexpr qsizetype Short = 64;
    if (count <= Short) {
        std::array<char, Escaper::MostBytes * Short> escaped;
        const char* const end = escaper_->put(escaped.data(), units, count);
        out_.append(escaped.data(), end - escaped.data());
        return;
    }
    // In slices, so the buffer grows by a bounded step whatever the text.
    constexpr qsizetype Slice = 1 << 16;
    for (qsizetype at = 0; at < count; at += Slice) {
        const qsizetype n = std::min(Slice, count - at);
        const qsizetype start = out_.size();
        out_.resize(start + Escaper::MostBytes * n);
        char* const end = escaper_->put(out_.data() + start, units + at, n);
        out_.truncate(end - out_.constData());
    }
}

void ValueEncoder::put(ListText piece) {
    if (piece.isWide())
        putUnits(piece.utf16().utf16(), piece.size());
    else
        putUnits(reinterpret_cast<const unsigned char*>(piece.latin1().data()), piece.size());
}

void ValueEncoder::putSemicolon() {
    if (escaper_->takesPlain())
        out_.append(';');
    else
        put(QLatin1StringView(";"));
}

void ValueEncoder::putEntries(std::span<const ListText> entries) {
    const qsizetype start = out_.size();
    out_.resize(start + qsizetype(entries.size()) * (Escaper::MostBytes * ShortEntry + 1));
    char* w = out_.data() + start;
    for (const ListText entry : entries) {
        if (entry.isWide()) {
            w = escaper_->put(w, entry.utf16().utf16(), entry.size());
        } else if (const QLatin1StringView bytes = entry.latin1();
                   escaper_->takesPlain() && isPlain(bytes)) {
            // Empty entries have no bytes to point at.
            if (!bytes.isEmpty())
                std::memcpy(w, bytes.data(), std::size_t(bytes.size()));
            w += bytes.size();
        } else {
            w = escaper_->put(w, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size());
        }
        if (escaper_->takesPlain())
            *w++ = ';';
        else
            w = escaper_->put(w, reinterpret_cast<const unsigned char*>(";"), 1);
    }
    out_.truncate(w - out_.constData());
}

void ValueEncoder::finish() {
    if (form_.hasNull)
        put(QStringView(u")"));
    if (form_.quoted)
        out_ += '"';
}

void AppendEncodedValue(QByteArray& out, QStringView value) {
    ValueEncoder encoder(out, ValueEncoder::formOf(value));
    encoder.put(value);
    encoder.finish();
}

} // namespace radixmill::ini
