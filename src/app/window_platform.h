// SPDX-License-Identifier: MIT
// The window needs a display. Without one Qt prints that no platform plugin
// could be initialised and aborts (a core dump); the program says instead in
// one line what is wrong and what works without a display, and fails.
#pragma once

#include <memory>
#include <QApplication>

namespace radixmill {

// What the program prints when the window cannot start for want of a display.
inline constexpr const char* NoDisplayText =
    "radixmill: no display found: the window needs a desktop session "
    "(radixmill convert works without one)";

// Creates the application object for the window. Returns null after printing
// NoDisplayText when no display is named (no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM); when the named one cannot be opened, Qt's own warnings
// are followed by one such line and the process ends with status 1.
std::unique_ptr<QApplication> StartWindowPlatform(int& argc, char** argv);

} // namespace radixmill
