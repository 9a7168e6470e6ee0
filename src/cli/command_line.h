// SPDX-License-Identifier: MIT
// The command-line face of the program: the window's conversion as a
// filter, without a window.
//
//   radixmill convert [--kind TEXT | --from BASE --to BASE]
//                     [--form file|clipboard|results] [--output PATH]
//                     [--label NAME] [--quiet] [FILE...]
//   radixmill kinds
//   radixmill --help | --version
#pragma once

#include "cli/input_stream.h"

#include <QByteArray>
#include <vector>

namespace radixmill {

// Runs the command (the arguments after the program's name, as the bytes
// they are) with the process's standard streams; returns the exit status:
// 0 when every number converted, 1 when any failed or a file could not be
// read or written, 2 for a usage error. `streams` tells which standard
// streams were closed at start (see HoldStandardStreams).
int RunCommandLine(const std::vector<QByteArray>& arguments, const StandardStreams& streams = {});

} // namespace radixmill
