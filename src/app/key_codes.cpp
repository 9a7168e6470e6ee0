// SPDX-License-Identifier: MIT
#include "app/key_codes.h"

#include <QKeyEvent>

namespace radixmill {

namespace {

// One Qt key value and the virtual-key code it is reported as.
struct KeyPair {
    int qtKey;
    int code;
};

// Keys outside the letter, digit and function-key runs handled below.
constexpr KeyPair NamedKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9}, {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},   {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},   {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},   {Qt::Key_Comma, 188}, {Qt::Key_Minus, 189}, {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},   {Qt::Key_Plus, 187},  {Qt::Key_Equal, 187}, {Qt::Key_Semicolon, 186},
};

// The number pad has codes of its own (with Num Lock on).
constexpr KeyPair KeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

// Walks the table in order and returns the first match, so of duplicate keys the earlier entry
// wins; 0 means no match, which works because no entry carries code 0.
int lookUp(const KeyPair* begin, const KeyPair* end, int key) {
    for (const KeyPair* pair = begin; pair != end; ++pair)
        if (pair->qtKey == key)
            return pair->code;
    return 0;
}

} // namespace

// Number-pad keys are checked first: keypad 5 gives 96 + 5 = 101, while the 5 above the letters
// gives 48 + 5 = 53. A keypad key in neither keypad rule, such as Enter, falls through to the
// shared rules below.
int ProgramKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        if (const int code = lookUp(std::begin(KeypadKeys), std::end(KeypadKeys), key))
            return code;
    }
    // Relies on Qt's letter values running without gaps: Key_C gives 65 + 2 = 67, whether or not
    // Shift is held.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    // F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    return lookUp(std::begin(NamedKeys), std::end(NamedKeys), key);
}

} // namespace radixmill
