// SPDX-License-Identifier: MIT
// The program icon, drawn from the SVG in the program's resources.
#pragma once

#include <QIcon>

namespace radixmill {

QIcon ProgramIcon();

} // namespace radixmill
