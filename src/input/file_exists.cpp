// SPDX-License-Identifier: MIT
#include "input/file_exists.h"

#include <QDateTime>
#include <QFileInfo>

namespace radixmill {

bool FileExists(const QString& path) noexcept {
    try {
        // An empty path answers false before any QFileInfo is built.
        if (path.isEmpty())
            return false;
        const QFileInfo info(path);
        // Something must be at the path, and its modification time must be valid.
        return info.exists() && info.lastModified().isValid();
    } catch (...) {
        return false;
    }
}

} // namespace radixmill
