// SPDX-License-Identifier: MIT
// Radixmill: converts lists of numbers between decimal, hexadecimal, binary
// and octal.
#include "app/calc_loader.h"
#include "app/dialogs.h"
#include "app/huge_pages.h"
#include "app/main_window.h"
#include "app/product_page.h"
#include "app/program_folders.h"
#include "app/qt_seam.h"
#include "app/shutdown_signals.h"
#include "app/splash_window.h"
#include "app/window_platform.h"
#include "cli/command_line.h"
#include "core/platform.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringList>

namespace {

// Opens the window, then the list files named on the command line, and runs
// it to the end.
int RunWindow(char** argv, const QStringList& openFiles) {
    using namespace radixmill;
    RestartWithHugePages(argv);
    // The window takes no arguments of Qt's own: a file named "-reverse"
    // is a file.
    int windowArgc = 1;
    const auto app = StartWindowPlatform(windowArgc, argv);
    if (!app)
        return 1;
    QApplication::setApplicationName(ApplicationTitle);
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(RADIXMILL_APP_ID));

    FileSettingsStore settings;
    QtDialogs dialogs;
    StandardRandomSource random;
    DesktopUrlOpener urlOpener;
    EventLoopWaiter waiter;
    SystemClipboard clipboard;
    CalcModuleAutomation spreadsheets(DefaultCalcModulePath());
    int status = 0;
    MainWindowServices services{ProgramFolders::OfThisProgram(),
                                settings,
                                dialogs,
                                random,
                                urlOpener,
                                waiter,
                                clipboard,
                                spreadsheets,
                                SecondsSinceMidnight,
                                [&status](int code) {
                                    status = code;
                                    QCoreApplication::exit(code);
                                }};
    try {
        MainWindow window(services);
        dialogs.setParent(&window);
        window.load();
        // A signal to end runs the close box's path: the list is saved.
        ShutdownSignals shutdownSignals([&window] { window.close(); });
        window.show();
        qCInfo(lcFiles) << "window shown";
        if (!openFiles.isEmpty())
            window.openListFiles(openFiles);
        const int loopStatus = QApplication::exec();
        return status != 0 ? status : loopStatus;
    } catch (const std::exception& error) {
        // Start-up has no report of its own: say what went wrong and stop.
        QMessageBox::critical(nullptr, ApplicationTitle,
                              QStringLiteral("%1 could not start:\n%2")
                                  .arg(ApplicationTitle, QString::fromUtf8(error.what())));
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace radixmill;
    QStringList openFiles;
    if (argc > 1) {
        const StandardStreams streams = HoldStandardStreams(); // before any file opens
        // The arguments as the bytes they are: a file name need not be text.
        const std::vector<QByteArray> arguments(argv + 1, argv + argc);
        const std::optional<OpenCommand> open = ReadOpenCommand(arguments, streams);
        if (!open) {
            // A command: no window, no display needed.
            QCoreApplication app(argc, argv);
            return RunCommandLine(arguments, streams);
        }
        if (open->status)
            return *open->status;
        for (const QByteArray& file : open->files)
            openFiles.append(QFile::decodeName(file));
    }
    return RunWindow(argv, openFiles);
}
