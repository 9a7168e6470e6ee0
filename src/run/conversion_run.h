// "Start Converting": converts every entry of the number list with the
// chosen kind and appends one row per entry to the results table.
#pragma once

#include "core/form.h"

namespace radixmill {

void PushButton17_Click(Form& form);

} // namespace radixmill
