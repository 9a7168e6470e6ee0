// SPDX-License-Identifier: MIT
// Editing the number list by hand: "Add Number", "Clear List", "Load
// Sample/Example Numbers", and removing the current entry of either list by
// double-click or the Delete key.
#pragma once

#include "core/form.h"

namespace radixmill {

// The Delete key's code, as the key handlers receive it.
inline constexpr int DeleteKeyCode = 46;

void PushButton6_Click(Form& form); // Add Number
void PushButton1_Click(Form& form); // Clear List
void PushButton7_Click(Form& form); // Load Sample/Example Numbers

// Removal gestures; any error is ignored.
void ListView1_DblClick(Form& form);
void ListView2_DblClick(Form& form);
void ListView1_KeyDown(Form& form, int keyCode, int shift);
void ListView2_KeyDown(Form& form, int keyCode, int shift);

} // namespace radixmill
