// SPDX-License-Identifier: MIT
// The optional skin: a style sheet in x/o.cjs beside the program. When it is
// there the window and its frames, labels, check and option boxes take the
// system button-face colour, and the style sheet is handed to Qt with the
// pictures it names read and checked first (skin_pictures.h).
#pragma once

#include "app/skin_pictures.h"

#include <QString>

class QWidget;

namespace radixmill {

QString SkinPath(const QString& programFolder);

// Returns whether a skin file was found and taken. One that is no regular
// file of the user's or root's, or too large to be a style sheet, is left
// out (and named on standard error) as if it were not there. `pictures`
// keeps the skin's pictures for as long as the window wears it.
bool ApplySkin(QWidget& form, const QString& programFolder, SkinPictures& pictures);

} // namespace radixmill
