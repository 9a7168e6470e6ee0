// SPDX-License-Identifier: MIT
#include "app/main_window.h"

#include "app/cursor_file.h"
#include "app/frame_style.h"
#include "app/handler_boundary.h"
#include "app/key_codes.h"
#include "app/number_list_setting.h"
#include "app/placed_window.h"
#include "app/program_icon.h"
#include "app/skin.h"
#include "core/error_report.h"
#include "input/file_exists.h"
#include "input/load_list_files.h"
#include "input/number_list_editing.h"
#include "output/clear_results.h"
#include "output/copy_results.h"
#include "output/save_results.h"
#include "output/spreadsheet_export.h"
#include "output/tick_rows.h"
#include "run/conversion_kinds.h"
#include "run/conversion_run.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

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

Twips screenTwips(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return Twips{screen ? screen->logicalDotsPerInchX() : 96.0};
}

// How often a list view is told of rows appended during a run or a load. The
// tree view lays out all its rows each time (about 25 ns a row here), so
// telling it at every pause made a run grow with the square of the list; at
// a tenth of a second, or 100 ns a row for longer lists, the view takes a
// bounded share of the time however long the list grows.
constexpr std::chrono::milliseconds ListViewUpdateInterval{100};
constexpr std::chrono::nanoseconds ListViewUpdatePerRow{100};

} // namespace

MainWindow::MainWindow(MainWindowServices services)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      services_(std::move(services)),
      twips_(screenTwips(*this)), form_{listView1_,         listView2_,        selector_,
                                        progress_,          pointer_,          pump_,
                                        services_.dialogs,  services_.dialogs, services_.dialogs,
                                        services_.clipboard} {
    setObjectName(QStringLiteral("Form1"));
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

    listView1View_ = new QTreeView(this);
    listView1View_->setGeometry(twips_.rect(120, 120, 7800, 1815));
    setUpList(*listView1View_, listView1_, "ListView1");
    listView2View_ = new QTreeView(this);
    listView2View_->setGeometry(twips_.rect(120, 4470, 7800, 3375));
    setUpList(*listView2View_, listView2_, "ListView2");

    QPushButton* addNumber = addButton("PushButton6", "Add Number", {120, 2040, 3840, 400});
    QPushButton* loadFile =
        addButton("PushButton3", "Load Numbers From File", {4080, 2040, 3840, 405});
    QPushButton* clearList = addButton("PushButton1", "Clear List", {120, 2550, 3840, 405});
    QPushButton* start = addButton("PushButton17", "Start Converting", {120, 3945, 7800, 405});
    QPushButton* saveText =
        addButton("PushButton4", "Save Results As Text File", {120, 7935, 3840, 405});
    QPushButton* saveExcel =
        addButton("PushButton13", "Save Results As Excel File", {4080, 7935, 3840, 405});
    QPushButton* clearResults = addButton("PushButton2", "Clear Results", {4080, 8445, 3840, 405});

    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setGeometry(twips_.rect(120, 8970, 7800, 405));
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->setTextVisible(false);
    progress_.bind(progressBar1_);

    QPushButton* copy =
        addButton("PushButton5", "Copy Results To Clipboard", {120, 8445, 3840, 405});

    addSelectorFrame();

    QPushButton* sample =
        addButton("PushButton7", "Load Sample/Example Numbers", {4080, 2550, 3840, 405});

    // Tab order as designed; the bar and the frame take no focus themselves.
    const QList<QWidget*> order = {
        listView1View_, listView2View_, addNumber,     loadFile, clearList, start,   saveText,
        saveExcel,      clearResults,   progressBar1_, copy,     frame1_,   combo1_, sample};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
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

QPushButton* MainWindow::addButton(const char* name, const QString& text, QRect r) {
    auto* button = new QPushButton(text, this);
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

void MainWindow::setUpList(QTreeView& view, ListView& model, const char* name) {
    view.setObjectName(QString::fromLatin1(name));
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setItemsExpandable(false);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setToolTip(ListToolTip);
    model.setViewUpdateInterval(ListViewUpdateInterval, ListViewUpdatePerRow);
    view.setFont(arialBold(9));
    view.header()->setStretchLastSection(false);
    view.installEventFilter(this); // keys
    view.viewport()->setMouseTracking(true);
    view.viewport()->installEventFilter(this);
    // The column headers are part of the list: the pointer over them is the
    // default one too. They take the moves on their own viewport.
    view.header()->viewport()->setMouseTracking(true);
    view.header()->viewport()->installEventFilter(this);
    // The model keeps column widths in twips; the view shows them in pixels.
    auto applyWidths = [this, &view, &model] {
        RunAtBoundary("column widths", [&] {
            for (int c = 1; c <= model.columnCount(); ++c)
                view.setColumnWidth(c - 1, twips_.toPixels(model.columnWidth(c)));
        });
    };
    connect(&model, &QAbstractItemModel::headerDataChanged, &view, applyWidths);
    connect(&model, &QAbstractItemModel::columnsInserted, &view, applyWidths);
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, &view,
            [&model](const QModelIndex& current) {
                RunAtBoundary("current item", [&] {
                    model.setCurrentRow(current.isValid() ? std::optional<int>(current.row() + 1)
                                                          : std::nullopt);
                });
            });
}

void MainWindow::wireHandlers() {
    auto button = [this](const char* name) {
        return findChild<QPushButton*>(QString::fromLatin1(name));
    };
    auto onClick = [this, &button](const char* name, void (*handler)(Form&)) {
        connect(button(name), &QPushButton::clicked, this,
                [this, name, handler] { RunAtBoundary(name, [&] { handler(form_); }); });
    };
    onClick("PushButton6", PushButton6_Click);
    onClick("PushButton3", PushButton3_Click);
    onClick("PushButton1", PushButton1_Click);
    onClick("PushButton7", PushButton7_Click);
    onClick("PushButton17", PushButton17_Click);
    onClick("PushButton4", PushButton4_Click);
    onClick("PushButton5", PushButton5_Click);
    onClick("PushButton2", PushButton2_Click);
    connect(button("PushButton13"), &QPushButton::clicked, this, [this] {
        RunAtBoundary("PushButton13",
                      [this] { PushButton13_Click(form_, services_.spreadsheets); });
    });
    // The removal handlers swallow their own errors.
    connect(listView1View_, &QTreeView::doubleClicked, this, [this] { ListView1_DblClick(form_); });
    connect(listView2View_, &QTreeView::doubleClicked, this, [this] { ListView2_DblClick(form_); });
}

void MainWindow::load() {
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    CenterOnScreen(*this, twips_, twips_.fromPixels(screen.width()),
                   twips_.fromPixels(screen.height()));
    ApplySkin(*this, services_.programFolder.holding(QStringLiteral("x/o.cjs")));
    setWindowTitle(QStringLiteral("Radixmill"));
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

    listView1_.addColumn(QStringLiteral("Number(s)"));
    listView1_.setColumnWidth(1, 7000);
    listView2_.addColumn(QStringLiteral("Number(s)"));
    listView2_.addColumn(QStringLiteral("Conversion"));
    listView2_.addColumn(QStringLiteral("Result"));
    for (int c = 1; c <= 3; ++c)
        listView2_.setColumnWidth(c, 2300);

    RestoreNumberList(listView1_, ReadSetting(services_.settings, ZipCodesKey, QString()));

    for (const ConversionKind& kind : ConversionKinds)
        combo1_->addItem(textOf(kind));
    combo1_->setCurrentIndex(0);
    listView1View_->setFocus();
}

void MainWindow::saveNumberList() {
    // Saved at every request: a logout that was cancelled is followed by
    // more editing, and the close after it must keep that too.
    WriteSetting(services_.settings, ZipCodesKey, NumberListValue(listView1_));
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
        // Delete (with any modifiers) removes the current entry of either list.
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = ProgramKeyCode(*key);
        if (watched == listView1View_)
            ListView1_KeyDown(form_, code, static_cast<int>(key->modifiers()));
        else if (watched == listView2View_)
            ListView2_KeyDown(form_, code, static_cast<int>(key->modifiers()));
        if (code == DeleteKeyCode && (watched == listView1View_ || watched == listView2View_))
            return true;
    }
    if (event->type() == QEvent::MouseMove) {
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
            ApplyHoverRule(pointer_, button->objectName() == QLatin1String("PushButton13")
                                         ? HoverArea::SaveAsExcelButton
                                         : HoverArea::PushButton);
        } else if (watched != frame1_ ||
                   !frame1_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            // The frame counts only where the selector inside it is not.
            ApplyHoverRule(pointer_, HoverArea::BackgroundListOrFrame);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::tickSelectedResults() {
    std::vector<RowSpan> selected;
    for (const QItemSelectionRange& range : listView2View_->selectionModel()->selection())
        selected.push_back({range.top() + 1, range.bottom() + 1});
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
