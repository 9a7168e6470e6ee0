// SPDX-License-Identifier: MIT
// Expected texts are what GNU cat (names) and ls --format (words) print.
#include "core/quoting.h"

#include <gtest/gtest.h>

namespace radixmill {
namespace {

TEST(Quoting, NamesAsGnuToolsShowThem) {
    // Each case gives the raw name bytes, the charset and the quoted form expected. Bytes that
    // cannot print leave the quotes as $'...' octal escapes, for example ESC as $'\033'.
    const struct {
        QByteArray name;
        // With Ascii every byte above 0x7f is escaped. With Utf8, valid printable sequences stay
        // as they are, while truncated, overlong, C1 and line-separator sequences are escaped byte
        // by byte.
        Charset charset;
        QByteArray shown;
    } cases[] = {
        {"plain.txt", Charset::Ascii, "plain.txt"},
        {"", Charset::Ascii, "''"},
        {"a b", Charset::Ascii, "'a b'"},
        {"a:b", Charset::Ascii, "'a:b'"},
        {"it's", Charset::Ascii, "\"it's\""},
        {"it's@ x:y", Charset::Ascii, "\"it's@ x:y\""},
        {"it's?", Charset::Ascii, "'it'\\''s?'"},
        {"x#it's", Charset::Ascii, "'x#it'\\''s'"},
        {"a'b\"c", Charset::Ascii, "'a'\\''b\"c'"},
        {"a\x1b[2Jb", Charset::Ascii, "'a'$'\\033''[2Jb'"},
        {"x\ny", Charset::Ascii, "'x'$'\\n''y'"},
        {"\x7f", Charset::Ascii, "''$'\\177'"},
        {"a\\b", Charset::Ascii, "'a\\b'"},
        {"~x", Charset::Ascii, "'~x'"},
        {"x~#", Charset::Ascii, "x~#"},
        {"{", Charset::Ascii, "'{'"},
        {"{}", Charset::Ascii, "{}"},
        {"a,b]%+@=", Charset::Ascii, "'a,b]%+@='"},
        {"caf\xc3\xa9", Charset::Ascii, "'caf'$'\\303\\251'"},
        {"caf\xc3\xa9", Charset::Utf8, "caf\xc3\xa9"},
        {"caf\xc3", Charset::Utf8, "'caf'$'\\303'"},
        {"\xc0\xaf", Charset::Utf8, "''$'\\300\\257'"},     // overlong
        {"a\u0085b", Charset::Utf8, "'a'$'\\302\\205''b'"}, // C1 control
        {"\u2028", Charset::Utf8, "''$'\\342\\200\\250'"},  // line separator
        {"\x1b'", Charset::Ascii, "''$'\\033'\\'''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotedName(c.name, c.charset), c.shown) << c.name.toStdString();
}

TEST(Quoting, WordsAsInTheCLocale) {
    // QuotedWord wraps the word in single quotes and escapes inside them with backslashes: an
    // apostrophe as \', a backslash doubled, and control and non-ASCII bytes as octal.
    const struct {
        QByteArray word, shown;
    } cases[] = {
        {"--frob", "'--frob'"},       {"a'b\x1b", "'a\\'b\\033'"},        {"a\\b", "'a\\\\b'"},
        {"x?y \"q\"", "'x?y \"q\"'"}, {"caf\xc3\xa9", "'caf\\303\\251'"}, {"\n\t", "'\\n\\t'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotedWord(c.word), c.shown) << c.word.toStdString();
}

TEST(Quoting, WindowTextKeepsWhatPrints) {
    // The QString form keeps ö, which prints, and escapes U+202E as its three UTF-8 bytes.
    EXPECT_EQ(QuotedName(QStringLiteral("/home/j\u00f6rg/x\u202e.conf")),
              QStringLiteral("'/home/j\u00f6rg/x'$'\\342\\200\\256''.conf'"));
    // VisibleText adds no quotes and only replaces ESC with \033.
    EXPECT_EQ(VisibleText(QStringLiteral("Cannot load /a\x1b[2J: no")),
              QStringLiteral("Cannot load /a\\033[2J: no"));
}

} // namespace
} // namespace radixmill
