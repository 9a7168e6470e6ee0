// SPDX-License-Identifier: MIT
// "radixmill convert": a filter over number list files. It reads, converts
// and writes line by line in large blocks, in memory bounded by a constant
// whatever the size of the input. The "results" form streams straight
// through; the padded "file" and "clipboard" forms measure their column
// widths in a first pass and write in a second, over the files again or
// over a temporary copy of an input that cannot be read twice (standard
// input, a pipe).
#pragma once

#include "cli/input_stream.h"

#include <QString>
#include <QStringList>

namespace radixmill {

enum class OutputForm {
    File,      // the saved file's form: header line, padded columns, CR LF
    Clipboard, // the copied form: padded columns, no header, CR LF
    Results,   // each result alone on a line, LF
};

struct ConvertOptions {
    QString kindText = QStringLiteral("Decimal To Hexadecimal");
    int sourceBase = 10, targetBase = 16;
    OutputForm form = OutputForm::File;
    QString output; // empty or "-": standard output
    QStringList inputs{QStringLiteral("-")};
    bool quiet = false;
};

// Returned when standard output's reader went away before everything was
// written.
inline constexpr int BrokenPipeStatus = -1;

// 0 when every number converted; 1 when any failed or an input or the
// output could not be read or written; or BrokenPipeStatus.
int RunConvert(const ConvertOptions& options, const StandardStreams& streams);

} // namespace radixmill
