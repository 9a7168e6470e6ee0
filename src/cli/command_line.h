// SPDX-License-Identifier: MIT
// The command-line face of the program: the window's conversion as a
// filter, without a window.
//
//   radixmill convert [--kind TEXT | --from BASE --to BASE]
//                     [--form file|clipboard|results] [--output PATH]
//                     [--label NAME] [--quiet] [FILE...]
//   radixmill kinds
//   radixmill --help | --version
// and reads the window's own command, which opens it with list files:
//   radixmill open [FILE...]
#pragma once

#include "cli/input_stream.h"

#include <optional>
#include <QByteArray>
#include <vector>

namespace radixmill {

// Runs the command (the arguments after the program's name, as the bytes
// they are) with the process's standard streams; returns the exit status:
// 0 when every number converted, 1 when any failed or a file could not be
// read or written, 2 for a usage error. `streams` tells which standard
// streams were closed at start (see HoldStandardStreams).
int RunCommandLine(const std::vector<QByteArray>& arguments, const StandardStreams& streams = {});

// "open [FILE...]": the list files the window is to load once it is up (in
// the order given, after "--" even those that begin with "-"), or, after
// --help or a usage error, the exit status to end with.
struct OpenCommand {
    std::vector<QByteArray> files;
    std::optional<int> status;
};

// None when the arguments are not the open command.
std::optional<OpenCommand> ReadOpenCommand(const std::vector<QByteArray>& arguments,
                                           const StandardStreams& streams = {});

} // namespace radixmill
