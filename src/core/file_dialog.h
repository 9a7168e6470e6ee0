// SPDX-License-Identifier: MIT
// The window's one file dialog, shared by loading number lists and saving
// results. Its properties persist between uses, like the control it stands
// for; showing it fills in fileName.
#pragma once

#include <QString>

namespace radixmill {

class FileDialog {
  public:
    // Option bits the program sets.
    static constexpr int AllowMultiSelect = 0x200;
    // What both uses set: the read-only box shown and ticked (0x1), several
    // files (0x200), the newer dialog style (0x80000) and long file names
    // (0x200000).
    static constexpr int ListAndResultsFlags = 0x280201;

    virtual ~FileDialog() = default;

    // After showOpen: empty when cancelled; one full path for one file; for
    // several files the folder, then each name, separated by U+0000.
    // After showSave: the chosen path, or empty when cancelled.
    QString fileName;
    int flags = 0;
    QString dialogTitle;
    // Pairs of description and pattern, each followed by "|".
    QString filter;

    virtual void showOpen() = 0;
    virtual void showSave() = 0;
};

} // namespace radixmill
