// SPDX-License-Identifier: MIT
// Names and words from outside (file names, labels, commands, options'
// values) as messages show them: quoted the way GNU tools quote them, so a
// control character or a byte that is no character never reaches the
// terminal or a message box as it is. A name a shell would take as it is
// stays bare, so messages about ordinary files read as they always did.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace radixmill {

// How the reader's terminal shows bytes beyond ASCII: as UTF-8 characters,
// or not at all (every such byte is escaped).
enum class Charset { Ascii, Utf8 };

// The charset of the program's locale (LC_CTYPE).
Charset LocaleCharset();

// A file name or a label as a shell would read it back: bare when nothing
// in it is special to a shell (or is a ':', which separates the parts of a
// message), else in single quotes, with control characters, characters that
// do not print and bytes that are no character as $'\ooo' escapes; a name
// whose only trouble is an apostrophe goes in double quotes.
QByteArray QuotedName(QByteArrayView name, Charset charset);
QString QuotedName(const QString& name);

// A word (a command, an option or its value) in single quotes, backslash
// escapes for control characters, quotes, backslashes and every byte beyond
// ASCII, whatever the locale.
QByteArray QuotedWord(QByteArrayView word);

// Free text from elsewhere (a library's error message) with every character
// that does not print written as a backslash escape; the rest stays.
QString VisibleText(const QString& text);

} // namespace radixmill
