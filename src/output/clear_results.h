// SPDX-License-Identifier: MIT
// "Clear Results": empties the results table (its columns stay).
#pragma once

#include "core/form.h"

namespace radixmill {

void PushButton2_Click(Form& form);

} // namespace radixmill
