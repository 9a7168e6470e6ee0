// SPDX-License-Identifier: MIT
// Draws the program icon as PNG files for the desktop's icon theme:
// render_icon OUTPUT_FOLDER SIZE... writes OUTPUT_FOLDER/SIZExSIZE/apps/radixmill.png.
#include "app/program_icon.h"

#include <cstdio>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Skipping the program name leaves the output folder followed by the sizes, so at least two
    // arguments are needed for even one icon.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: render_icon OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    const QIcon icon = radixmill::ProgramIcon();
    for (const QString& text : args.mid(1)) {
        // Text that is not a number gives 0, which the size <= 0 test below rejects.
        const int size = text.toInt();
        // Both %2 take the size, so "out" with 48 gives "out/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[0]).arg(size);
        const QImage image = icon.pixmap(size, size).toImage();
        // An image that is not exactly size by size is refused; the first failure exits with 1 and
        // leaves the sizes already written in place.
        if (size <= 0 || image.size() != QSize(size, size) || !QDir().mkpath(folder) ||
            !image.save(folder + QStringLiteral("/radixmill.png"))) {
            std::fprintf(stderr, "render_icon: cannot write the %s pixel icon\n", qPrintable(text));
            return 1;
        }
    }
    return 0;
}
