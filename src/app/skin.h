// SPDX-License-Identifier: MIT
// The optional skin: a style sheet in x/o.cjs beside the program. When it is
// there the window and its frames, labels, check and option boxes take the
// system button-face colour, and the style sheet is handed to Qt whole.
#pragma once

#include <QString>

class QWidget;

namespace radixmill {

QString SkinPath(const QString& programFolder);

// Returns whether a skin file was found (and so applied). Throws when the
// file is there but cannot be read.
bool ApplySkin(QWidget& form, const QString& programFolder);

} // namespace radixmill
