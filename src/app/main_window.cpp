// SPDX-License-Identifier: MIT
#include "app/main_window.h"

#include "app/cursor_file.h"
#include "app/dropped_data.h"
#include "app/frame_style.h"
#include "app/handler_boundary.h"
#include "app/key_codes.h"
#include "app/list_header.h"
#include "app/list_log.h"
#include "app/number_list_menu.h"
#include "app/number_list_restore.h"
#include "app/placed_window.h"
#include "app/program_icon.h"
#include "app/skin.h"
#include "core/error_report.h"
#include "core/list_columns.h"
#include "core/platform.h"
#include "input/file_exists.h"
#include "input/load_list_files.h"
#include "input/number_list_editing.h"
#include "input/number_list_paste.h"
#include "output/clear_results.h"
#include "output/copy_results.h"
#include "output/results_text.h"
#include "output/save_results.h"
#include "output/spreadsheet_export.h"
#include "output/tick_rows.h"
#include "run/conversion_kinds.h"
#include "run/conversion_run.h"
#include "settings/number_list_setting.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTimer>

namespace radixmill {

namespace {

const QString ListToolTip = QStringLiteral(
    "Double-click item to remove it. Move bar to right and out of window to reveal full names.");

QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// One text line, or a check box where it is taller: the rows of the lists,
// with nothing between them.
int ListRowHeight(const QAbstractItemView& view) {
    return std::max(view.fontMetrics().height(),
                    view.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &view));
}

Twips screenTwips(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return Twips{screen ? screen->logicalDotsPerInchX() : 96.0};
}

// How often a list view is told of rows appended during a run or a load: at
// a pause, but not more often than this. Each time costs a layout and a paint
// (and the row header adds up the row positions once, about a millisecond a
// million rows); told at every pause, a run of a million numbers took ten
// times as long as the command line.
constexpr std::chrono::milliseconds ListViewUpdateInterval{50};

// A plain top-level widget reads as a bare "filler" to a screen reader; the
// main window is announced as the application's window instead.
QAccessibleInterface* accessibleMainWindow(const QString& className, QObject* object) {
    if (className != QLatin1String(MainWindow::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

} // namespace

MainWindow::MainWindow(MainWindowServices services)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      services_(std::move(services)), twips_(screenTwips(*this)),
      keeper_(listItems1_, listView1_,
              [this](const ListModel& numbers) { SaveNumberList(services_.settings, numbers); }),
      form_{listView1_,         listView2_,        selector_,
            progress_,          pointer_,          pump_,
            services_.dialogs,  services_.dialogs, services_.dialogs,
            services_.clipboard} {
    if (services_.partnerWait)
        pump_.setPartnerWait(*services_.partnerWait);
    setObjectName(QStringLiteral("Form1"));
    QAccessible::installFactory(accessibleMainWindow);
    layOut();
    wireHandlers();
    // The hover rules reach the cursor from every pointer movement.
    pointer_.onChange(
        [this](PointerShape shape) { RunAtBoundary("pointer", [&] { showPointer(shape); }); });
    // Logging off or shutting the system down saves the list as well; the
    // session is ending, so a failure is only named on standard error.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this] { RunAtBoundary("saving the number list", [this] { saveNumberList(); }); });
}

MainWindow::~MainWindow() = default;

void MainWindow::layOut() {
    setFixedSize(twips_.toPixels(8040), twips_.toPixels(9495));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFont(arialBold(9));
    setMouseTracking(true);

    listView1View_ = new ListTableView(this);
    listView1View_->setGeometry(twips_.rect(120, 120, 7800, 1815));
    setUpList(*listView1View_, listItems1_, "ListView1");
    // One entry at a time: Delete removes the current one, so only it shows
    // as chosen.
    listView1View_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView1View_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Files dropped anywhere on the window load; text lands on the number list.
    setAcceptDrops(true);
    listView2View_ = new ListTableView(this);
    listView2View_->setGeometry(twips_.rect(120, 4470, 7800, 3375));
    setUpList(*listView2View_, listItems2_, "ListView2");

    pushButton6_ = addButton("PushButton6", "Add Number", {120, 2040, 3840, 400});
    pushButton3_ = addButton("PushButton3", "Load Numbers From File", {4080, 2040, 3840, 405});
    pushButton1_ = addButton("PushButton1", "Clear List", {120, 2550, 3840, 405});
    pushButton17_ = addButton("PushButton17", "Start Converting", {120, 3945, 7800, 405});
    pushButton4_ = addButton("PushButton4", "Save Results As Text File", {120, 7935, 3840, 405});
    pushButton13_ =
        addButton("PushButton13", "Save Results As Excel File", {4080, 7935, 3840, 405});
    pushButton2_ = addButton("PushButton2", "Clear Results", {4080, 8445, 3840, 405});

    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setGeometry(twips_.rect(120, 8970, 7800, 405));
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->setTextVisible(false);
    progress_.bind(progressBar1_);

    pushButton5_ = addButton("PushButton5", "Copy Results To Clipboard", {120, 8445, 3840, 405});

    addSelectorFrame();

    pushButton7_ = addButton("PushButton7", "Load Sample/Example Numbers", {4080, 2550, 3840, 405});

    // Tab order as designed; the bar and the frame take no focus themselves.
    const QList<QWidget*> order = {listView1View_, listView2View_, pushButton6_, pushButton3_,
                                   pushButton1_,   pushButton17_,  pushButton4_, pushButton13_,
                                   pushButton2_,   progressBar1_,  pushButton5_, frame1_,
                                   combo1_,        pushButton7_};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    describeForAssistiveTools();
}

void MainWindow::describeForAssistiveTools() {
    listView1View_->setAccessibleName(QStringLiteral("Numbers to convert"));
    listView1View_->setAccessibleDescription(
        ListToolTip + QStringLiteral(" Delete removes the current item too."));
    listView2View_->setAccessibleName(QStringLiteral("Results"));
    listView2View_->setAccessibleDescription(
        ListToolTip + QStringLiteral(" Delete removes the current item too. Space ticks the "
                                     "selected rows; ticked rows are saved and copied."));
    progressBar1_->setAccessibleName(QStringLiteral("Conversion progress"));
    combo1_->setAccessibleName(QStringLiteral("Conversion kind"));
}

void MainWindow::addSelectorFrame() {
    frame1_ = new QGroupBox(QStringLiteral("Option"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(twips_.rect(120, 3015, 7800, 800));
    auto* frameStyle = new PlainFrameStyle;
    frameStyle->setParent(this);
    frame1_->setStyle(frameStyle);
    frame1_->setMouseTracking(true);
    frame1_->installEventFilter(this);
    combo1_ = new QComboBox(frame1_);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setGeometry(twips_.rect(240, 300, 7335, 345));
    combo1_->setEditable(false);
    selector_.bind(combo1_);
}

QPushButton* MainWindow::addButton(const char* name, const char* caption, QRect r) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(twips_.rect(r.x(), r.y(), r.width(), r.height()));
    button->setFont(arialBold(11.25));
    QPalette white = button->palette();
    white.setColor(QPalette::Button, Qt::white);
    button->setPalette(white);
    button->setMouseTracking(true);
    button->installEventFilter(this);
    return button;
}

void MainWindow::setUpList(QTableView& view, ListItemModel& items, const char* name) {
    view.setObjectName(QString::fromLatin1(name));
    view.setModel(&items);
    items.setUpdateInterval(ListViewUpdateInterval);
    // A table with rows of one fixed height and no row header keeps no
    // layout per row: appending, removing, ticking and scrolling cost the
    // same at ten rows and at ten million.
    view.setFont(arialBold(9));
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(ListRowHeight(view));
    view.setShowGrid(false);
    view.setWordWrap(false);
    view.setCornerButtonEnabled(false);
    view.setTabKeyNavigation(false); // Tab leaves the list, as in the rest of the window
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel); // widened columns
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setToolTip(ListToolTip);
    // Headers show the columns and let the user widen them; they neither
    // sort nor select.
    auto* header = new ListHeader(&view);
    view.setHorizontalHeader(header);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(false);
    view.setSortingEnabled(false);
    view.installEventFilter(this); // keys
    view.viewport()->setMouseTracking(true);
    view.viewport()->installEventFilter(this);
    // The column headers are part of the list: the pointer over them is the
    // default one too. They take the moves on their own viewport.
    header->viewport()->setMouseTracking(true);
    header->viewport()->installEventFilter(this);
    // The list keeps column widths in twips; the view shows them in pixels.
    auto applyWidths = [this, &view, &items] {
        RunAtBoundary("column widths", [&] {
            for (int c = 1; c <= items.list().columnCount(); ++c)
                view.setColumnWidth(c - 1, twips_.toPixels(items.list().columnWidth(c)));
        });
    };
    connect(&items, &QAbstractItemModel::headerDataChanged, &view, applyWidths);
    connect(&items, &QAbstractItemModel::columnsInserted, &view, applyWidths);
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, &view,
            [&items](const QModelIndex& current) {
                RunAtBoundary("current item", [&] {
                    items.list().setCurrentRow(
                        current.isValid() ? std::optional<int>(current.row() + 1) : std::nullopt);
                });
            });
}

void MainWindow::wireHandlers() {
    auto onClick = [this](QPushButton* button, void (*handler)(Form&)) {
        connect(button, &QPushButton::clicked, this,
                [this, handler, where = button->objectName().toLatin1()] {
                    RunAtBoundary(where.constData(), [&] { handler(form_); });
                });
    };
    onClick(pushButton6_, PushButton6_Click);
    onClick(pushButton3_, PushButton3_Click);
    onClick(pushButton1_, PushButton1_Click);
    onClick(pushButton7_, PushButton7_Click);
    onClick(pushButton17_, PushButton17_Click);
    onClick(pushButton4_, PushButton4_Click);
    onClick(pushButton5_, PushButton5_Click);
    onClick(pushButton2_, PushButton2_Click);
    connect(pushButton13_, &QPushButton::clicked, this, [this] {
        RunAtBoundary("PushButton13",
                      [this] { spreadsheetExports_.click(form_, services_.spreadsheets); });
    });
    // The removal handlers swallow their own errors.
    connect(listView1View_, &QTableView::doubleClicked, this, [this] {
        removeKeepingPlace(*listView1View_, listItems1_, [this] { ListView1_DblClick(form_); });
    });
    connect(listView2View_, &QTableView::doubleClicked, this, [this] {
        removeKeepingPlace(*listView2View_, listItems2_, [this] { ListView2_DblClick(form_); });
    });
    connect(listView1View_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { RunAtBoundary("menu", [&] { showNumberListMenu(at); }); });
}

void MainWindow::removeKeepingPlace(ListTableView& view, ListItemModel& items,
                                    const std::function<void()>& gesture) {
    const int row = view.currentIndex().row();
    const int before = items.list().entryCount();
    gesture();
    if (row < 0 || items.list().entryCount() == before)
        return;
    items.showAppendedRows(); // the row below may not have reached the view yet
    // The results table keeps a selection of several rows as it is.
    view.makeRowCurrent(row, &view == listView1View_ || !view.selectionModel()->hasSelection());
}

void MainWindow::showNumberListMenu(QPoint viewportPosition) {
    NumberListMenuItems items;
    items.paste = [this] { paste(); };
    if (listView1View_->currentIndex().isValid())
        items.remove = [this] {
            removeKeepingPlace(*listView1View_, listItems1_, [this] { ListView1_DblClick(form_); });
        };
    items.fillButtons = {pushButton6_, pushButton3_, pushButton7_};
    items.clearButton = pushButton1_;
    PopUpNumberListMenu(*listView1View_, listView1View_->viewport()->mapToGlobal(viewportPosition),
                        std::move(items));
}

void MainWindow::paste() {
    QElapsedTimer took;
    took.start();
    const int before = listView1_.entryCount();
    RunAtBoundary("pasting", [this] { ListView1_Paste(form_); });
    qCInfo(lcLists) << "pasted" << listView1_.entryCount() - before << "entries in"
                    << took.elapsed() << "ms";
}

void MainWindow::openListFiles(const QStringList& paths) {
    // After the restored list, once it is all in.
    if (!numberListRestored()) {
        QTimer::singleShot(20, this, [this, paths] { openListFiles(paths); });
        return;
    }
    later("opening list files",
          [this, paths] { LoadListFiles(form_, QStringLiteral("Form_Load"), paths); });
}

void MainWindow::later(const char* where, std::function<void()> handler) {
    QTimer::singleShot(0, this,
                       [where, handler = std::move(handler)] { RunAtBoundary(where, handler); });
}

bool MainWindow::acceptDrop(QDropEvent& event) {
    const DroppedData dropped = ReadDroppedData(*event.mimeData(), false);
    const bool overNumbers = listView1View_->geometry().contains(event.position().toPoint());
    const bool lands = !dropped.files.isEmpty() || (dropped.hasText && overNumbers);
    if (lands) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
    return lands;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Taken in anywhere; text is refused where it cannot land as it moves.
    const DroppedData dropped = ReadDroppedData(*event->mimeData(), false);
    if (!acceptDrop(*event) && dropped.hasText)
        event->accept();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    acceptDrop(*event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!acceptDrop(*event))
        return;
    // The drop returns at once: the source is not kept waiting for a load.
    DroppedData dropped = ReadDroppedData(*event->mimeData(), true);
    if (!dropped.files.isEmpty())
        later("dropping files", [this, files = dropped.files] { Form_OLEDragDrop(form_, files); });
    else
        later("dropping text", [this, text = dropped.text] { ListView1_OLEDragDrop(form_, text); });
}

void MainWindow::load() {
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    CenterOnScreen(*this, twips_, twips_.fromPixels(screen.width()),
                   twips_.fromPixels(screen.height()));
    ApplySkin(*this, services_.programFolder.holding(QStringLiteral("x/o.cjs")), skinPictures_);
    setWindowTitle(ApplicationTitle);
    setWindowIcon(ProgramIcon());

    const QString cursorFile = QStringLiteral("HAND-M.CUR");
    const QString cursorPath =
        QDir(services_.programFolder.holding(cursorFile)).filePath(cursorFile);
    if (FileExists(cursorPath))
        handCursor_ = LoadCursorFile(cursorPath); // an unreadable file leaves the arrow

    OpenProductPageAtRandom(services_.secondsSinceMidnight(), services_.random, services_.urlOpener,
                            ProductPageUrl(services_.programFolder));
    splash_ = SplashShow({services_.programFolder.holding(QStringLiteral("Splash")),
                          services_.settings, services_.waiter, twips_,
                          twips_.fromPixels(screen.width()), twips_.fromPixels(screen.height())});

    AddListColumns(listView1_, listView2_);

    // The list fills once the window is up (see NumberListRestore), read
    // from the settings file as it goes.
    auto stored = std::make_shared<StoredNumberList>(services_.settings);
    restore_ = std::make_unique<NumberListRestore>(
        [this, stored] { return stored->appendBatch(listView1_); },
        [this] {
            listItems1_.showAppendedRows();
            qCInfo(lcLists) << "restored" << listView1_.entryCount() << "entries";
            tellReadProblem();
            // The restored list is the kept one: only changes from here on
            // are kept. A list that could not be read whole never gets here,
            // and is saved only by the close.
            keeper_.start();
        });
    restore_->start();
    tellReadProblem();

    for (const ConversionKind& kind : ConversionKinds)
        combo1_->addItem(textOf(kind));
    combo1_->setCurrentIndex(0);
    listView1View_->setFocus();
}

void MainWindow::tellReadProblem() {
    // A settings file that could not be read leaves the list empty: say why.
    if (const QString problem = services_.settings.takeReadProblem(); !problem.isEmpty())
        services_.dialogs.show(problem, MessageIcon::Warning);
}

bool MainWindow::numberListRestored() const {
    return !restore_ || restore_->done();
}

void MainWindow::saveNumberList() {
    // Saved at every request: a logout that was cancelled is followed by
    // more editing, and the close after it must keep that too. A list still
    // filling is saved whole. A keep under way in the background ends first,
    // so that it cannot land after this.
    if (restore_)
        restore_->finish();
    keeper_.settle();
    // A long list takes a while to write: the window keeps answering (it
    // paints, the desktop sees it alive), but takes no input any more.
    SaveNumberList(services_.settings, listView1_,
                   [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    QCoreApplication::processEvents();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    int status = 0;
    try {
        saveNumberList();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        RunAtBoundary("closing",
                      [&] { services_.dialogs.show(DescriptionOf(error), MessageIcon::Critical); });
        status = 1;
    }
    pump_.windowClosed(); // a run or load that let this close in stops here
    event->accept();
    services_.endProcess(status);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves over a control that ignores them reach the window too; only the
    // bare background counts here.
    if (!childAt(event->position().toPoint()))
        ApplyHoverRule(pointer_, HoverArea::BackgroundListOrFrame);
    QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Space ticks the selected result rows; Ctrl+Space still selects.
    if (watched == listView2View_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        RunAtBoundary("ticking", [this] { tickSelectedResults(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (clickOnEnter(watched, *key) || listKeyPressed(watched, *key))
            return true;
    }
    if (event->type() == QEvent::MouseMove) {
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
            ApplyHoverRule(pointer_, button == pushButton13_ ? HoverArea::SaveAsExcelButton
                                                             : HoverArea::PushButton);
        } else if (watched != frame1_ ||
                   !frame1_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            // The frame counts only where the selector inside it is not.
            ApplyHoverRule(pointer_, HoverArea::BackgroundListOrFrame);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::listKeyPressed(QObject* watched, const QKeyEvent& key) {
    const bool numbers = watched == listView1View_;
    if (!numbers && watched != listView2View_)
        return false;
    if (numbers && key.matches(QKeySequence::Paste)) { // Ctrl+V, Shift+Insert
        paste();
        return true;
    }
    // Every key reaches the list's handler; Delete, with any modifiers,
    // removes the current entry.
    const int code = ProgramKeyCode(key);
    const int shift = static_cast<int>(key.modifiers());
    auto keyDown = [&] {
        if (numbers)
            ListView1_KeyDown(form_, code, shift);
        else
            ListView2_KeyDown(form_, code, shift);
    };
    if (code != DeleteKeyCode) {
        keyDown();
        return false;
    }
    if (numbers)
        removeKeepingPlace(*listView1View_, listItems1_, keyDown);
    else
        removeKeepingPlace(*listView2View_, listItems2_, keyDown);
    return true;
}

bool MainWindow::clickOnEnter(QObject* watched, const QKeyEvent& key) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) ||
        key.isAutoRepeat())
        return false;
    button->click();
    return true;
}

void MainWindow::tickSelectedResults() {
    std::vector<RowSpan> selected;
    for (const QItemSelectionRange& range : listView2View_->selectionModel()->selection())
        selected.push_back({range.top() + 1, range.bottom() + 1});
    // Tabbing into the table makes its first row current without selecting
    // it: Space ticks that row, so no click is needed first.
    const QModelIndex current = listView2View_->currentIndex();
    if (selected.empty() && current.isValid())
        selected.push_back({current.row() + 1, current.row() + 1});
    TickSelectedRows(listView2_, selected);
}

void MainWindow::showPointer(PointerShape shape) {
    switch (shape) {
    case PointerShape::Busy:
        setCursor(Qt::WaitCursor);
        break;
    case PointerShape::Custom:
        setCursor(handCursor_ ? *handCursor_ : QCursor(Qt::ArrowCursor));
        break;
    case PointerShape::Default:
        unsetCursor();
        break;
    }
}

} // namespace radixmill
