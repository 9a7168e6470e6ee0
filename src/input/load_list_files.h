// SPDX-License-Identifier: MIT
// "Load Numbers From File": asks for one or several list files and appends
// each one's lines to the number list, file after file.
#pragma once

#include "core/form.h"

#include <chrono>

namespace radixmill {

inline const QString ListFileFilter =
    QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");

void PushButton3_Click(Form& form);

// A root folder already ends in a separator ("C:\" or "C:/" on Windows, "/"
// here), so joining a name onto it doubles the separator: make it single.
QString RepairDoubledRootSeparator(QString path);

} // namespace radixmill
