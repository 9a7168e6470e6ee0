// SPDX-License-Identifier: MIT
// Holds the system clipboard with the text of a file, as another program
// (a spreadsheet, an editor) holds what the user copied there: the window's
// paste then takes it across the display server. Prints "ready" once it
// owns the clipboard and serves it until it is ended (or its clipboard is
// taken by another program).
// Usage: clipboard_owner FILE   (the file's bytes as UTF-8)
#include <cstdio>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_owner FILE\n");
        return 2;
    }
    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "clipboard_owner: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString::fromUtf8(file.readAll()));
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
        if (!clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
