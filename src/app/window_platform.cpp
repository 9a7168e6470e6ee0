// SPDX-License-Identifier: MIT
#include "app/window_platform.h"

#include <cstdio>
#include <cstdlib>

namespace radixmill {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool displayNamed() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
#else
    return true; // the desktop is always there
#endif
}

// Stands in for Qt's handler while the platform starts: messages are printed
// as usual, but the fatal "no platform plugin" ends the process with a
// status and a sentence instead of an abort.
void platformStartHandler(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "radixmill: the display could not be opened: the window needs a "
                             "desktop session (radixmill convert works without one)\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

std::unique_ptr<QApplication> StartWindowPlatform(int& argc, char** argv) {
    if (!displayNamed()) {
        std::fprintf(stderr, "%s\n", NoDisplayText);
        return nullptr;
    }
    qInstallMessageHandler(platformStartHandler);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(nullptr);
    return app;
}

} // namespace radixmill
