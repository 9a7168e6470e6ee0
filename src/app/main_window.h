// SPDX-License-Identifier: MIT
// The main window, Form1: lays out the controls, runs the start-up sequence,
// saves the number list when it closes, shows pointer feedback, and hands
// each user action to its handler.
#pragma once

#include "app/dialogs.h"
#include "app/list_item_model.h"
#include "app/list_table_view.h"
#include "app/number_list_keeper.h"
#include "app/product_page.h"
#include "app/program_folders.h"
#include "app/qt_seam.h"
#include "app/skin_pictures.h"
#include "app/splash_window.h"
#include "app/twips.h"
#include "core/form.h"
#include "output/spreadsheet.h"
#include "output/spreadsheet_export.h"
#include "settings/settings_store.h"

#include <functional>
#include <memory>
#include <optional>
#include <QCursor>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QDropEvent;
class QGroupBox;
class QKeyEvent;
class QProgressBar;
class QPushButton;
class QTableView;

namespace radixmill {

class NumberListRestore;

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
    // How long a load or save waits on a silent pipe or device (tests wait
    // less than the program's ten seconds).
    std::optional<std::chrono::milliseconds> partnerWait = std::nullopt;
};

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowServices services);
    ~MainWindow() override;

    // The start-up sequence (the window's load step). Show the window after it.
    void load();
    // Loads the list files named when the program was started, once the
    // window is shown, as files dropped on it load.
    void openListFiles(const QStringList& paths);
    // False while the restored number list is still being filled from the
    // event loop.
    bool numberListRestored() const;

    Form& form() { return form_; }
    PointerSetting& pointer() { return pointer_; }
    const std::optional<QCursor>& handCursor() const { return handCursor_; }
    const SplashWindow* splash() const { return splash_.get(); }
    Twips twips() const { return twips_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void layOut();
    QPushButton* addButton(const char* name, const char* caption, QRect twipsRect);
    // The "Option" frame and the conversion-kind selector inside it.
    void addSelectorFrame();
    void setUpList(QTableView& view, ListItemModel& items, const char* name);
    // Names and descriptions a screen reader gives where a control's own
    // text does not say what it holds.
    void describeForAssistiveTools();
    void wireHandlers();
    // Return or Enter on a focused push button clicks it, as in a dialog.
    bool clickOnEnter(QObject* watched, const QKeyEvent& key);
    void showPointer(PointerShape shape);
    void saveNumberList();
    void tellReadProblem();
    void tickSelectedResults();
    // Runs a removal gesture; the row that takes the removed one's place
    // becomes current, as the next file does in a file manager.
    void removeKeepingPlace(ListTableView& view, ListItemModel& items,
                            const std::function<void()>& gesture);
    bool listKeyPressed(QObject* watched, const QKeyEvent& key);
    void showNumberListMenu(QPoint viewportPosition);
    void paste();
    // Whether the drag could land where it is; accepts or refuses it so.
    bool acceptDrop(QDropEvent& event);
    // Runs a handler once the event that asked for it is done.
    void later(const char* where, std::function<void()> handler);

    MainWindowServices services_;
    Twips twips_;
    ListModel listView1_;
    ListModel listView2_{true};
    ListItemModel listItems1_{listView1_};
    ListItemModel listItems2_{listView2_};
    // Writes on a worker thread; it ends before the members above go.
    NumberListKeeper keeper_;
    PointerSetting pointer_;
    ApplicationEventPump pump_;
    ListTableView* listView1View_ = nullptr;
    ListTableView* listView2View_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QPushButton* pushButton6_ = nullptr;  // "Add Number"
    QPushButton* pushButton3_ = nullptr;  // "Load Numbers From File"
    QPushButton* pushButton1_ = nullptr;  // "Clear List"
    QPushButton* pushButton17_ = nullptr; // "Start Converting"
    QPushButton* pushButton4_ = nullptr;  // "Save Results As Text File"
    QPushButton* pushButton13_ = nullptr; // "Save Results As Excel File"
    QPushButton* pushButton2_ = nullptr;  // "Clear Results"
    QPushButton* pushButton5_ = nullptr;  // "Copy Results To Clipboard"
    QPushButton* pushButton7_ = nullptr;  // "Load Sample/Example Numbers"
    ComboKindSelector selector_;          // bound to Combo1 when it is laid out
    BarProgress progress_;                // bound to ProgressBar1 likewise
    Form form_;
    SpreadsheetExports spreadsheetExports_; // clicks that wait for the export running
    std::optional<QCursor> handCursor_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<NumberListRestore> restore_;
    SkinPictures skinPictures_;
};

} // namespace radixmill
