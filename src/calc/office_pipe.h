// SPDX-License-Identifier: MIT
// The pipe the program and the office it starts talk through: a name no one
// else can guess, the socket the office makes for it, and whether what sits
// at that socket's place is the user's own.
#pragma once

#include <QString>
#include <string>

namespace radixmill::uno {

// A fresh name with 128 bits from the system's random source. Throws
// SpreadsheetError when that source cannot be read.
QString NewPipeName();

// Where the office's socket for `name` lies: the office puts it in /tmp,
// else /var/tmp, else its configured socket folder, as
// OSL_PIPE_<uid>_<name>. Empty when there is no such place.
std::string PipeSocketPath(const QString& name);

enum class PipeEntry {
    Absent,  // nothing there yet
    Ours,    // a socket of the user's, in a folder where no one else can swap it
    Foreign, // anything else: another user's, not a socket, a link, a folder
             // others may rename in
};

// What is at `path`, looked at without following a link. A socket of ours
// that others could connect to is closed to them on the way.
PipeEntry InspectPipe(const std::string& path);

} // namespace radixmill::uno
