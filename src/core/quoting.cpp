// SPDX-License-Identifier: MIT
#include "core/quoting.h"

#include <cstring>
#include <langinfo.h>
#include <QChar>
#include <string_view>

namespace radixmill {

namespace {

// One character of a text: an ASCII byte, a longer character, or a byte
// that is no character (printable false).
struct Unit {
    QByteArrayView bytes;
    qsizetype at;
    bool printable;

    bool ascii() const { return bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80; }
};

// Length of the well-formed UTF-8 character at `at` (its code point in
// `c`); 0 when the bytes there are none.
qsizetype utf8Length(QByteArrayView text, qsizetype at, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Lead bytes: length, the lead's bits of the code point, the least code
    // point of that length (anything less is an overlong form).
    struct Lead {
        unsigned char first, last;
        qsizetype length;
        unsigned char bits;
        char32_t least;
    };
    constexpr Lead leads[] = {
        {0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
    const Lead* found = nullptr;
    for (const Lead& candidate : leads)
        if (lead >= candidate.first && lead <= candidate.last)
            found = &candidate;
    if (!found || at + found->length > text.size())
        return 0;
    const qsizetype length = found->length;
    c = lead & found->bits;
    for (qsizetype i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        c = (c << 6) | (next & 0x3Fu);
    }
    if (c < found->least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

// Unicode's printable characters, less the two that break a line.
bool prints(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return QChar::isPrint(c) && category != QChar::Separator_Line &&
           category != QChar::Separator_Paragraph;
}

template <class Each> void eachUnit(QByteArrayView text, Charset charset, Each&& each) {
    for (qsizetype at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        char32_t c = byte;
        const qsizetype length =
            byte < 0x80 ? 1 : (charset == Charset::Utf8 ? utf8Length(text, at, c) : 0);
        if (length == 0) {
            each(Unit{text.sliced(at, 1), at, false});
            ++at;
            continue;
        }
        each(Unit{text.sliced(at, length), at,
                  byte < 0x80 ? byte >= 0x20 && byte < 0x7F : prints(c)});
        at += length;
    }
}

// A C escape: a letter for the usual control characters, else three octal
// digits.
void appendEscape(QByteArray& out, unsigned char byte) {
    constexpr std::string_view controls = "\a\b\f\n\r\t\v", letters = "abfnrtv";
    out += '\\';
    if (const auto known = controls.find(static_cast<char>(byte)); known != controls.npos) {
        out += letters[known];
        return;
    }
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

bool oneOf(char c, std::string_view set) {
    return set.find(c) != set.npos;
}

// Whether a shell would read the character as more than itself (a ':' counts
// too: it separates the parts of a message).
bool needsQuotes(const Unit& unit, qsizetype size) {
    if (!unit.printable)
        return true;
    const char c = unit.bytes[0];
    if (!unit.ascii())
        return false;
    return oneOf(c, " !\"$&'()*;<=>?[\\^`|:") || (oneOf(c, "#~") && unit.at == 0) ||
           (oneOf(c, "{}") && size == 1);
}

// Whether the character may stand as it is between double quotes.
bool fitsDoubleQuotes(const Unit& unit, qsizetype size) {
    if (!unit.printable || !unit.ascii())
        return unit.printable;
    const char c = unit.bytes[0];
    return !oneOf(c, "!\"$&()*;<=>?[\\^`|") && !(oneOf(c, "#~") && unit.at != 0) &&
           !(oneOf(c, "{}") && size != 1);
}

QByteArray singleQuoted(QByteArrayView name, Charset charset) {
    QByteArray out = "'";
    bool escaping = false; // inside $'...'
    eachUnit(name, charset, [&](const Unit& unit) {
        if (!unit.printable) {
            if (!escaping)
                out += "'$'";
            escaping = true;
            for (const char byte : unit.bytes)
                appendEscape(out, static_cast<unsigned char>(byte));
        } else if (unit.bytes == "'") {
            out += "'\\''";
            escaping = false;
        } else {
            if (escaping)
                out += "''";
            escaping = false;
            out += unit.bytes;
        }
    });
    return out + '\'';
}

} // namespace

Charset LocaleCharset() {
    return std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0 ? Charset::Utf8 : Charset::Ascii;
}

QByteArray QuotedName(QByteArrayView name, Charset charset) {
    bool quote = name.isEmpty(), apostrophe = false, doubleQuotable = true;
    eachUnit(name, charset, [&](const Unit& unit) {
        quote |= needsQuotes(unit, name.size());
        apostrophe |= unit.bytes == "'";
        doubleQuotable &= fitsDoubleQuotes(unit, name.size());
    });
    if (!quote)
        return name.toByteArray();
    if (apostrophe && doubleQuotable)
        return '"' + name.toByteArray() + '"';
    return singleQuoted(name, charset);
}

QString QuotedName(const QString& name) {
    return QString::fromUtf8(QuotedName(name.toUtf8(), Charset::Utf8));
}

QByteArray QuotedWord(QByteArrayView word) {
    QByteArray out = "'";
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            appendEscape(out, byte);
        }
    }
    return out + '\'';
}

QString VisibleText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    eachUnit(bytes, Charset::Utf8, [&](const Unit& unit) {
        if (unit.printable)
            out += unit.bytes;
        else
            for (const char byte : unit.bytes)
                appendEscape(out, static_cast<unsigned char>(byte));
    });
    return QString::fromUtf8(out);
}

} // namespace radixmill
