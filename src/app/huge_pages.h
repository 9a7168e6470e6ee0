// SPDX-License-Identifier: MIT
// The window holds lists of millions of rows, in memory it takes a page at a
// time as they grow: the program's own texts and the views' per-row records
// alike. Each first touch of a page costs a fault, and a hundred thousand of
// them cost seconds where faults are dear (virtual machines). The C library
// can back its heap with the system's transparent huge pages, two megabytes
// a fault, but only when told so as a program starts.
#pragma once

namespace radixmill {

// Starts the program again with the C library told to use huge pages for
// its heap, where the system offers them and the library understands the
// request; returns when it did not (then the program goes on as it is). In
// the program so started, the environment its own children see is as it
// was.
void RestartWithHugePages(char** argv);

} // namespace radixmill
