// SPDX-License-Identifier: MIT
// Loads a Windows cursor file (.cur) as a QCursor, hot spot included.
#pragma once

#include <optional>
#include <QCursor>
#include <QString>

namespace radixmill {

// Nothing when the file is missing, holds no picture, or is no file for a
// pointer (see data_file.h; a picture is at most 256 x 256 pixels).
std::optional<QCursor> LoadCursorFile(const QString& path);

} // namespace radixmill
