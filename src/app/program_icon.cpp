// SPDX-License-Identifier: MIT
#include "app/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources sit in a static library; make sure they are registered.
static void registerResources() {
    Q_INIT_RESOURCE(app);
}

namespace radixmill {

QIcon ProgramIcon() {
    registerResources();
    QSvgRenderer renderer(QStringLiteral(":/radixmill/radixmill.svg"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace radixmill
