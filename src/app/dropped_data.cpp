// SPDX-License-Identifier: MIT
#include "app/dropped_data.h"

#include <QMimeData>
#include <QUrl>

namespace radixmill {

DroppedData ReadDroppedData(const QMimeData& data, bool withText) {
    DroppedData dropped;
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        for (const QUrl& url : urls)
            if (url.isLocalFile())
                dropped.files.append(url.toLocalFile());
        if (dropped.files.size() == urls.size())
            return dropped;
        dropped.files.clear(); // a web address among them: its text, if any
    }
    dropped.hasText = data.hasText();
    if (withText && dropped.hasText)
        dropped.text = data.text();
    return dropped;
}

} // namespace radixmill
