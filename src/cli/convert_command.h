// SPDX-License-Identifier: MIT
// "radixmill convert": a filter over number list files. It reads, converts
// and writes line by line in large blocks, in memory bounded by a constant
// whatever the size of the input. The "results" form streams straight
// through; the padded "file" and "clipboard" forms keep every row (its
// number and its result) in a nameless temporary file while the first pass
// measures the columns, then write the rows from there: no input is ever
// read twice, so an input that changes meanwhile cannot mix its rows.
#pragma once

#include "cli/input_stream.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace radixmill {

enum class OutputForm {
    File,      // the saved file's form: header line, padded columns, CR LF
    Clipboard, // the copied form: padded columns, no header, CR LF
    Results,   // each result alone on a line, LF
};

// How messages name standard input when no label was given.
inline constexpr char DefaultInputLabel[] = "<stdin>";

struct ConvertOptions {
    QString kindText = QStringLiteral("Decimal To Hexadecimal");
    unsigned sourceBase = 10, targetBase = 16;
    OutputForm form = OutputForm::File;
    // Paths are kept as the bytes they were given, whatever the locale.
    QByteArray output; // empty or "-": standard output
    std::vector<QByteArray> inputs{QByteArray("-")};
    // How messages name standard input ("<stdin>" unless given).
    QByteArray inputLabel = DefaultInputLabel;
    bool quiet = false;
};

// Returned when standard output's reader went away before everything was
// written.
inline constexpr int BrokenPipeStatus = -1;

// 0 when every number converted; 1 when any failed or an input or the
// output could not be read or written; or BrokenPipeStatus.
int RunConvert(const ConvertOptions& options, const StandardStreams& streams);

} // namespace radixmill
