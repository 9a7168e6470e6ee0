// SPDX-License-Identifier: MIT
// The spreadsheet export of the built program on a real X display (Xvfb,
// the xcb platform) with a real, visible LibreOffice Calc, as a user meets
// it: N saved entries converted with "Start Converting", every result ticked
// (Ctrl+A, Space), then a click on "Save Results As Excel File". The office
// already runs (with the profile the program's launcher hands its request
// to) and has made one workbook before. Reports:
//   export     the click until the busy pointer is gone again (XFixes), and
//              whether a message box came
//   worstWait  the longest the window took to answer a ping (_NET_WM_PING,
//              every 100 ms) during the export
//   cpu        processor time of the program and of the office meanwhile
//   peak       the program's and the office's peak resident memory
//   cells      the workbook read back through UNO: every cell holds the text
//              the results table has (texts stay texts), nothing more; and
//              whether sheet row 1,048,576 is filled; and whether the
//              columns are as wide as the office's fit over every cell
//   log        the program's own account of the export (radixmill.export)
// With --close-after S, the close box is pressed S seconds into the export
// instead, and `close` is the time until the process has ended. With
// --twice, the button is clicked again 150 ms after the first click: two
// workbooks, each whole.
// Usage: export_driver RADIXMILL N [--close-after S | --twice] [WORK_DIR]
#include "calc/uno_office.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <csignal>
#include <QDir>
#include <QFile>
#include <QThread>
#include <sys/stat.h>
#include <sys/wait.h>

// X11's headers define names (Bool, Status) that Qt's must not see.
#include "x_driver.h"

#include <X11/extensions/Xfixes.h>

namespace {

using namespace driver;
namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

constexpr int SheetRows = 1048576;

// The entries: random decimal numbers, and at fixed places texts a
// spreadsheet would take for numbers, dates or formulas.
std::vector<QString> entries(int count) {
    std::vector<QString> numbers = randomNumbers(count);
    const char* tricky[] = {"0012", "1E5", "00FF", "2013-11-07", "=1+1"};
    for (int i = 0; i < count; i += 9973)
        numbers[static_cast<std::size_t>(i)] = QString::fromLatin1(tricky[(i / 9973) % 5]);
    return numbers;
}

std::vector<QString> linesOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    std::vector<QString> lines;
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read the command line's results");
    for (const QByteArray& line : file.readAll().split('\n'))
        lines.push_back(QString::fromUtf8(line));
    return lines;
}

// Clock ticks of processor time, and the peak resident memory in KiB.
struct Usage {
    double cpuSeconds = 0;
    long peakKb = 0;
};

Usage usageOf(pid_t pid) {
    Usage u;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 12)
            u.cpuSeconds = static_cast<double>(f[11].toLong() + f[12].toLong()) /
                           static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                u.peakKb = line.mid(6).trimmed().split(' ').first().toLong();
    return u;
}

// The office the driver runs, as a user's own: visible, with the profile
// of the work folder, which the program's launcher finds running.
struct Office {
    pid_t launcher = 0;
    radixmill::CalcOfficeOptions options;
    Reference<css::uno::XComponentContext> context;

    pid_t process() const {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (cmdline.open(QIODevice::ReadOnly)) {
                const QByteArray line = cmdline.readAll();
                if (line.contains("soffice.bin") && line.contains(options.pipeName.toUtf8()))
                    return entry.toInt();
            }
        }
        return 0;
    }
    Reference<css::frame::XDesktop2> desktop() const {
        return css::frame::Desktop::create(context);
    }
    void closeWorkbooks() const {
        Reference<css::container::XEnumerationAccess> all(desktop()->getComponents(),
                                                          UNO_QUERY_THROW);
        for (auto each = all->createEnumeration(); each->hasMoreElements();)
            Reference<css::util::XCloseable>(each->nextElement(), UNO_QUERY_THROW)->close(true);
    }
};

void startOffice(Office& office, const std::string& dir) {
    // A profile with the office's build id starts without restarting.
    QFile versions(QStringLiteral("/usr/lib/libreoffice/program/versionrc"));
    const QString user = QString::fromStdString(dir) + "/libreoffice/4/user";
    QDir().mkpath(user + "/extensions");
    QFile buildId(user + "/extensions/buildid");
    if (versions.open(QIODevice::ReadOnly) && buildId.open(QIODevice::WriteOnly))
        for (const QByteArray& line : versions.readAll().split('\n'))
            if (line.startsWith("buildid="))
                buildId.write(line.mid(8).trimmed());
    buildId.close();
    office.options.pipeName = QStringLiteral("export_driver_%1").arg(getpid());
    const std::string accept =
        "--accept=pipe,name=" + office.options.pipeName.toStdString() + ";urp;";
    // The office shows its windows on the display's second screen: over
    // the program's window they would hide the pointer shape that tells
    // when the export is done.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    display = display.substr(0, display.find('.', display.find(':'))) + ".1";
    office.launcher = fork();
    if (office.launcher == 0) {
        setsid();
        setenv("DISPLAY", display.c_str(), 1);
        execlp("soffice", "soffice", "--norestore", "--nologo", "--nodefault", accept.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto begin = Clock::now();
    while (!office.context.is()) {
        try {
            office.context = radixmill::uno::ConnectToOffice(office.options, false);
        } catch (const radixmill::SpreadsheetError&) {
            if (secondsSince(begin) > 180)
                fail("the office did not answer");
            QThread::msleep(250);
        }
    }
    // The first workbook of an office loads Calc itself: not the export's
    // time.
    css::uno::Sequence<css::beans::PropertyValue> hidden(1);
    hidden.getArray()[0].Name = "Hidden";
    hidden.getArray()[0].Value <<= true;
    Reference<css::frame::XComponentLoader> loader(office.desktop(), UNO_QUERY_THROW);
    Reference<css::util::XCloseable>(
        loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, hidden), UNO_QUERY_THROW)
        ->close(true);
}

QString textOf(const css::uno::Any& cell, bool& isText) {
    rtl::OUString s;
    isText = (cell >>= s);
    return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}

// Every cell of the workbook's sheet against the table: header, then each
// entry with its kind and result; column D and the row after stay empty.
std::string checkSheet(const Reference<css::sheet::XSpreadsheetDocument>& document,
                       const std::vector<QString>& numbers, const std::vector<QString>& results,
                       bool& lastRowFilled) {
    Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
    Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(0), UNO_QUERY_THROW);
    const int rows = std::min(static_cast<int>(numbers.size()) + 2, SheetRows);
    auto want = [&](int row, int column) -> QString {
        if (row == 0)
            return column < 3 ? QStringList{"Number(s)", "Conversion", "Result"}[column] : "";
        if (row > static_cast<int>(numbers.size()) || column == 3)
            return {};
        const auto k = static_cast<std::size_t>(row - 1);
        return column == 0   ? numbers[k]
               : column == 1 ? QStringLiteral("Decimal To Hexadecimal")
                             : QString(results[k]).remove(u'=');
    };
    for (int top = 0; top < rows; top += 65536) {
        const int bottom = std::min(rows, top + 65536) - 1;
        Reference<css::sheet::XCellRangeData> range(
            sheet->getCellRangeByPosition(0, top, 3, bottom), UNO_QUERY_THROW);
        const auto data = range->getDataArray();
        for (int r = 0; r <= bottom - top; ++r)
            for (int c = 0; c < 4; ++c) {
                bool isText = false;
                const QString got = textOf(data[r][c], isText);
                if (!isText || got != want(top + r, c))
                    return "no: row " + std::to_string(top + r + 1) + " column " +
                           std::to_string(c + 1) + " holds '" + got.toStdString() + "'" +
                           (isText ? "" : " (not text)") + ", not '" +
                           want(top + r, c).toStdString() + "'";
            }
        if (bottom == SheetRows - 1) {
            bool isText = false;
            lastRowFilled = !textOf(data[bottom - top][0], isText).isEmpty();
        }
    }
    return "yes";
}

// Whether the columns are as wide as the office's own fit over every cell
// makes them (which it then does).
std::string checkWidths(const Reference<css::sheet::XSpreadsheet>& sheet) {
    Reference<css::table::XColumnRowRange> range(sheet, UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> columns(range->getColumns(), UNO_QUERY_THROW);
    std::string verdict = "yes";
    for (int c = 0; c < 4; ++c) {
        Reference<css::beans::XPropertySet> column(columns->getByIndex(c), UNO_QUERY_THROW);
        sal_Int32 exported = 0, fitted = 0;
        column->getPropertyValue("Width") >>= exported;
        column->setPropertyValue("OptimalWidth", css::uno::Any(true));
        column->getPropertyValue("Width") >>= fitted;
        if (exported != fitted)
            verdict = "no: column " + std::to_string(c + 1) + " " + std::to_string(exported) +
                      " wide, fitted " + std::to_string(fitted);
    }
    return verdict;
}

// Every workbook the export made (one per click), each checked whole.
std::string checkCells(const Office& office, std::size_t clicks,
                       const std::vector<QString>& numbers, const std::vector<QString>& results,
                       bool& lastRowFilled, std::string& widths) {
    Reference<css::container::XEnumerationAccess> all(office.desktop()->getComponents(),
                                                      UNO_QUERY_THROW);
    std::vector<Reference<css::sheet::XSpreadsheetDocument>> documents;
    for (auto each = all->createEnumeration(); each->hasMoreElements();)
        if (Reference<css::sheet::XSpreadsheetDocument> d(each->nextElement(), UNO_QUERY); d.is())
            documents.push_back(d);
    if (documents.size() != clicks)
        return "no: " + std::to_string(documents.size()) + " workbooks";
    for (const auto& document : documents) {
        if (std::string verdict = checkSheet(document, numbers, results, lastRowFilled);
            verdict != "yes")
            return verdict;
        Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
        widths = checkWidths(
            Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(0), UNO_QUERY_THROW));
    }
    return "yes";
}

struct Figures {
    double exportSeconds = 0, worstWait = 0, close = 0;
    bool message = false;
    Usage program, office;
};

// Ctrl+A then Space on the results table: every result ticked.
void tickAll(Session& s, const Place& p) {
    // The keys go to the program, even where a workbook took the focus.
    XSetInputFocus(s.x, s.main, RevertToParent, CurrentTime);
    click(s, p.x(120 + 2300 + 600), p.y(4470) + 25);
    key(s, XK_a, XK_Control_L);
    key(s, XK_space);
    roundTrip(s);
    roundTrip(s);
}

unsigned long shownCursor(Session& s) {
    XFixesCursorImage* image = XFixesGetCursorImage(s.x);
    const unsigned long serial = image ? image->cursor_serial : 0;
    if (image)
        XFree(image);
    return serial;
}

// Whether the pointer is over the program's window, whose pointer shape
// the display then shows.
bool overProgram(Session& s) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    return XQueryPointer(s.x, s.root, &root, &child, &rootX, &rootY, &x, &y, &mask) &&
           child == s.main;
}

// The click on "Save Results As Excel File", until the pointer the export
// set is gone again (or, with `closeAfter`, that many seconds).
void exportAll(Session& s, const Place& p, double closeAfter, bool twice, Figures& f) {
    int fixesEvent = 0, fixesError = 0;
    if (!XFixesQueryExtension(s.x, &fixesEvent, &fixesError))
        fail("no XFixes on this display");
    XFixesSelectCursorInput(s.x, s.root, XFixesDisplayCursorNotifyMask);
    XTestFakeMotionEvent(s.x, -1, p.x(6000), p.y(8137), CurrentTime);
    roundTrip(s);
    const unsigned long idle = shownCursor(s);
    bool busy = false;
    auto lastChange = Clock::now();
    s.worstWait = 0;
    s.pingInBackground = true;
    const auto begin = Clock::now();
    click(s, p.x(6000), p.y(8137));
    waitFor(s, "the export's busy pointer to come and go", [&](const XEvent& e) {
        if (isTopLevelMap(s, e) && e.xmap.window != s.mainFrame)
            f.message = true;
        // The busy pointer is animated: its shape changes several times a
        // second for as long as it is shown over the program's window.
        if (e.type == fixesEvent + XFixesCursorNotify) {
            lastChange = Clock::now();
            busy = busy || shownCursor(s) != idle;
        }
        if (busy && secondsSince(lastChange) > 0.3 && overProgram(s))
            return true;
        if (twice && secondsSince(begin) > 0.15) {
            twice = false; // the second click, while the first export runs
            click(s, p.x(6000), p.y(8137));
        }
        return closeAfter > 0 && secondsSince(begin) > closeAfter;
    });
    f.exportSeconds = closeAfter > 0 ? secondsSince(begin)
                                     : std::chrono::duration<double>(lastChange - begin).count();
    s.pingInBackground = false;
    f.worstWait = s.worstWait;
    if (closeAfter > 0)
        return;
    // Twice until the program has answered: a message it shows after the
    // export is mapped by then.
    for (int i = 0; i < 2; ++i) {
        if (s.answered())
            sendPing(s);
        waitFor(s, "the program to answer after the export", [&](const XEvent& e) {
            f.message = f.message || (isTopLevelMap(s, e) && e.xmap.window != s.mainFrame);
            return s.answered();
        });
    }
    if (f.message)
        key(s, XK_Return);
}

void closeWindow(Session& s, pid_t pid, Figures& f) {
    const auto begin = Clock::now();
    sendProtocol(s, s.deleteWindow, CurrentTime, 0);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        fail("the program was lost");
    f.close = secondsSince(begin);
}

std::string programLog(const std::string& path) {
    std::string account;
    for (const QString& line : linesOf(path))
        if (line.contains(QLatin1String("radixmill.export")))
            account += " | " + line.trimmed().toStdString();
    return account;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        fail("usage: export_driver RADIXMILL N [--close-after S | --twice] [WORK_DIR]");
    const std::string program = argv[1];
    const int count = std::atoi(argv[2]);
    int next = 3;
    double closeAfter = 0;
    bool twice = false;
    if (argc > next + 1 && std::string(argv[next]) == "--close-after") {
        closeAfter = std::atof(argv[next + 1]);
        next += 2;
    } else if (argc > next && std::string(argv[next]) == "--twice") {
        twice = true;
        next += 1;
    }
    char pattern[] = "/tmp/export_driver.XXXXXX";
    const std::string dir = argc > next ? argv[next] : (mkdtemp(pattern) ? pattern : "");
    if (dir.empty() || (argc > next && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST))
        fail("cannot make a work folder");
    const std::vector<QString> numbers = entries(count);
    writeInputs(dir, numbers);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_LOGGING_RULES", "radixmill.export.info=true", 1);
    const pid_t cli = spawn({program, "convert", "--form", "results", dir + "/numbers.txt"},
                            (dir + "/results.txt").c_str());
    waitpid(cli, nullptr, 0);
    const std::vector<QString> results = linesOf(dir + "/results.txt");

    Office office;
    startOffice(office, dir);
    Session s = openSession();
    double shown = 0, idle = 0;
    const pid_t pid = start(s, program, shown, idle, (dir + "/program.log").c_str());
    const Place place = placeOf(s);
    convert(s, place);
    // A first export with nothing ticked reaches the office (its launcher
    // hands the program's pipe to the office running): its own figure.
    Figures first, f;
    exportAll(s, place, 0, false, first);
    office.closeWorkbooks();
    tickAll(s, place);
    std::fprintf(stderr, "export_driver: %d results ticked, exporting\n", count);
    const pid_t officePid = office.process();
    const Usage programBefore = usageOf(pid), officeBefore = usageOf(officePid);
    exportAll(s, place, closeAfter, twice, f);
    f.program = usageOf(pid);
    f.office = usageOf(officePid);
    closeWindow(s, pid, f);
    bool lastRowFilled = false;
    std::string widths = "-";
    const std::string cells =
        closeAfter > 0 ? "-"
                       : checkCells(office, twice ? 2 : 1, numbers, results, lastRowFilled, widths);
    kill(-office.launcher, SIGKILL);
    waitpid(office.launcher, nullptr, 0);
    std::printf(
        "N=%d first_export_s=%.2f export_s=%.2f message=%s worstWait_ms=%.0f cpu_program_s=%.2f "
        "cpu_office_s=%.2f peak_program_MB=%.0f peak_office_MB=%.0f cells_exact=%s "
        "row1048576=%s widths_as_full_fit=%s close_s=%.2f%s\n",
        count, first.exportSeconds, f.exportSeconds, f.message ? "yes" : "no", f.worstWait * 1000,
        f.program.cpuSeconds - programBefore.cpuSeconds,
        f.office.cpuSeconds - officeBefore.cpuSeconds, static_cast<double>(f.program.peakKb) / 1024,
        static_cast<double>(f.office.peakKb) / 1024, cells.c_str(),
        lastRowFilled ? "filled" : "empty", widths.c_str(), f.close,
        programLog(dir + "/program.log").c_str());
    if (argc <= next)
        QDir(QString::fromStdString(dir)).removeRecursively();
    return 0;
}
