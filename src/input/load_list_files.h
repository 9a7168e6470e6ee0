// SPDX-License-Identifier: MIT
// "Load Numbers From File": asks for one or several list files and appends
// each one's lines to the number list, file after file.
#pragma once

#include "core/form.h"

#include <chrono>
#include <QStringList>

namespace radixmill {

inline const QString ListFileFilter =
    QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");

void PushButton3_Click(Form& form);

// Loads the list files at `paths` into the number list in the order given,
// each as "Load Numbers From File" loads a file chosen in its dialog ("File
// not found" for a missing one; the report names `handlerName` for one that
// cannot be read, and the next file loads all the same), with the busy
// pointer meanwhile.
void LoadListFiles(Form& form, const QString& handlerName, const QStringList& paths);

// Files dropped on the window.
void Form_OLEDragDrop(Form& form, const QStringList& paths);

// A root folder already ends in a separator ("C:\" or "C:/" on Windows, "/"
// here), so joining a name onto it doubles the separator: make it single.
QString RepairDoubledRootSeparator(QString path);

} // namespace radixmill
