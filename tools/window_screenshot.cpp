// SPDX-License-Identifier: MIT
// Draws the main window, as a user sees it after a conversion run, into a PNG
// file (for the README). Runs on any Qt platform, offscreen included.
#include "app/main_window.h"
#include "core/error_report.h"
#include "run/conversion_run.h"

#include <cstdio>
#include <QApplication>
#include <QComboBox>
#include <QPixmap>

namespace {

using namespace radixmill;

// The do-nothing stubs below replace each outside service with a fixed answer, so the window can
// be drawn without user input, network, clipboard, spreadsheet or delays. Here messages and
// questions do nothing and the open and save pickers leave fileName empty.
class SilentDialogs : public Dialogs {
  public:
    void show(const QString&, MessageIcon, const QString&) override {}
    QString ask(const QString&) override { return {}; }
    void showOpen() override { fileName.clear(); }
    void showSave() override { fileName.clear(); }
};
class NoRandom : public RandomSource {
  public:
    void seed(unsigned) override {}
    // A constant 0.5 makes anything drawn from this source the same on every run.
    double next() override { return 0.5; }
};
class NoBrowser : public UrlOpener {
  public:
    void open(const QUrl&) override {}
};
class NoClipboard : public Clipboard {
  public:
    void clear() override {}
    void setText(const QString&) override {}
    QString getText() override { return {}; }
};
class NoSpreadsheet : public SpreadsheetAutomation {
  public:
    // A null application means no spreadsheet is ever available.
    std::unique_ptr<SpreadsheetApplication> createApplication() override { return nullptr; }
};
class NoWait : public Waiter {
  public:
    void waitSeconds(double) override {}
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_screenshot OUTPUT.png\n");
        return 2;
    }
    // Settings live only in memory; the "Zip Codes" list is seeded with four semicolon-terminated
    // entries for the window to show.
    MemorySettingsStore settings;
    WriteSetting(settings, QStringLiteral("Zip Codes"), QStringLiteral("255;8000;1F40;777;"));
    SilentDialogs dialogs;
    NoRandom random;
    NoBrowser browser;
    NoWait waiter;
    NoClipboard clipboard;
    NoSpreadsheet spreadsheets;
    MainWindow window({QStringLiteral("/nonexistent"), settings, dialogs, random, browser, waiter,
                       clipboard, spreadsheets, [] { return 0; }, [](int) {}});
    window.load();
    window.show();
    // The button handler runs on the form after it is shown, and rows 1 and 2 of listView2 are
    // then checked to give the captured state.
    PushButton17_Click(window.form());
    window.form().listView2.setChecked(1, true);
    window.form().listView2.setChecked(2, true);
    // Pending layout and paint events are handled first so the grab captures the updated window.
    QApplication::processEvents();
    // The PNG format follows from the file name's suffix; a failed write exits with 1.
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
