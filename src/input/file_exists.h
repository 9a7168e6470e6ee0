// SPDX-License-Identifier: MIT
// Whether a path names something whose modification time can be read.
// Never throws: any failure answers false.
#pragma once

#include <QString>

namespace radixmill {

bool FileExists(const QString& path) noexcept;

} // namespace radixmill
