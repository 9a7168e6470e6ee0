// The command-line face of the program: the same number list, run and
// results text as the window, without a window.
//
//   radixmill convert [--kind TEXT | --from BASE --to BASE] [--form file|clipboard]
//                     [--output PATH] [FILE...]
//   radixmill kinds
//   radixmill --help | --version
#pragma once

#include <QStringList>

namespace radixmill {

// Runs the command (the arguments after the program's name) with the
// process's standard streams; returns the exit status: 0 when every number
// converted, 1 when any failed or a file could not be read or written, 2 for
// a usage error.
int RunCommandLine(const QStringList& arguments);

} // namespace radixmill
