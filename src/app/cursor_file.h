// SPDX-License-Identifier: MIT
// Loads a Windows cursor file (.cur) as a QCursor, hot spot included.
#pragma once

#include <optional>
#include <QCursor>
#include <QString>

namespace radixmill {

// Nothing when the file cannot be read or holds no picture.
std::optional<QCursor> LoadCursorFile(const QString& path);

} // namespace radixmill
