// SPDX-License-Identifier: MIT
// What a drag brings to the main window: list files, when every address it
// carries is a file on this machine (a file manager's drag), in the drag's
// order; or else its text (a spreadsheet's cells, a selection in an editor
// or a browser).
#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

namespace radixmill {

struct DroppedData {
    QStringList files;
    bool hasText = false;
    QString text; // read only on the drop itself; see ReadDroppedData
};

// `withText` reads the text too: while the drag only passes over the
// window, whether there is any is enough.
DroppedData ReadDroppedData(const QMimeData& data, bool withText);

} // namespace radixmill
