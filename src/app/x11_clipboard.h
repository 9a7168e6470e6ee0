// SPDX-License-Identifier: MIT
// The clipboard's text read from the X server without stopping the window.
// Qt's own read waits for the owner's every piece and handles no window
// event meanwhile: a million lines from another program come in some thirty
// pieces and took half a second with the window frozen. Here the request
// goes out on Qt's own connection to the X server and each piece is taken
// as its event arrives, with the window's events running in between; an
// owner that stays silent for five seconds is given up on.
#pragma once

#include <optional>
#include <QString>

namespace radixmill {

// The text the X clipboard holds (UTF8_STRING, else STRING), or the empty
// text when it holds none, its owner does not answer or the window closed
// meanwhile; nothing when the program does not run on X.
std::optional<QString> ReadX11ClipboardText();

} // namespace radixmill
