// SPDX-License-Identifier: MIT
// The main window, Form1: lays out the controls, runs the start-up sequence,
// saves the number list when it closes, shows pointer feedback, and hands
// each user action to its handler.
#pragma once

#include "app/dialogs.h"
#include "app/product_page.h"
#include "app/program_folders.h"
#include "app/qt_seam.h"
#include "app/settings_store.h"
#include "app/splash_window.h"
#include "app/twips.h"
#include "core/form.h"
#include "output/spreadsheet.h"

#include <functional>
#include <memory>
#include <optional>
#include <QCursor>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace radixmill {

// What the window needs from outside; tests hand in their own.
struct MainWindowServices {
    ProgramFolders programFolder;
    SettingsStore& settings;
    Dialogs& dialogs;
    RandomSource& random;
    UrlOpener& urlOpener;
    Waiter& waiter;
    Clipboard& clipboard;
    SpreadsheetAutomation& spreadsheets;
    std::function<int()> secondsSinceMidnight;
    // Ends the process with the given status once the window has closed.
    std::function<void(int)> endProcess;
};

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowServices services);
    ~MainWindow() override;

    // The start-up sequence (the window's load step). Show the window after it.
    void load();

    Form& form() { return form_; }
    PointerSetting& pointer() { return pointer_; }
    const std::optional<QCursor>& handCursor() const { return handCursor_; }
    const SplashWindow* splash() const { return splash_.get(); }
    Twips twips() const { return twips_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void layOut();
    QPushButton* addButton(const char* name, const QString& text, QRect twipsRect);
    // The "Option" frame and the conversion-kind selector inside it.
    void addSelectorFrame();
    void setUpList(QTreeView& view, ListView& model, const char* name);
    void wireHandlers();
    void showPointer(PointerShape shape);
    void saveNumberList();
    void tickSelectedResults();

    MainWindowServices services_;
    Twips twips_;
    ListView listView1_;
    ListView listView2_{true};
    PointerSetting pointer_;
    ApplicationEventPump pump_;
    QTreeView* listView1View_ = nullptr;
    QTreeView* listView2View_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    ComboKindSelector selector_; // bound to Combo1 when it is laid out
    BarProgress progress_;       // bound to ProgressBar1 likewise
    Form form_;
    std::optional<QCursor> handCursor_;
    std::unique_ptr<SplashWindow> splash_;
};

} // namespace radixmill
