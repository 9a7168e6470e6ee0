// SPDX-License-Identifier: MIT
// The key codes the list handlers receive: the platform's virtual-key codes
// (Delete is 46, Backspace 8, the letter A is 65). Qt's key values differ
// from them and even collide (the full stop is 46 in Qt), so every key is
// translated here and never passed through as it is.
#pragma once

class QKeyEvent;

namespace radixmill {

// The virtual-key code of a pressed key, or 0 for a key that has none here.
int ProgramKeyCode(const QKeyEvent& event);

} // namespace radixmill
