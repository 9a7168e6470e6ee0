// SPDX-License-Identifier: MIT
// The spreadsheet module: the export's application, workbook and sheet, as
// LibreOffice Calc documents reached through UNO.
#include "calc/calc_module.h"
#include "calc/office_pipe.h"
#include "calc/uno_office.h"

#include <algorithm>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/text/XText.hpp>
#include <QElapsedTimer>
#include <vector>

namespace radixmill::calc {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

OUString toOUString(const QString& text) {
    return OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                    static_cast<sal_Int32>(text.size()));
}

// Runs a UNO call on the office thread, turning its failures into the
// export's own. The call holds copies of what it uses.
template <class Call> auto guarded(uno::OfficeThread& thread, Call call) {
    try {
        return thread.run(std::move(call));
    } catch (const css::uno::Exception&) {
        uno::RethrowAsSpreadsheetError();
    }
}

// The active sheet of a new Calc document. Cell by cell each write is a
// round trip of about a millisecond, so whole rows of consecutive values are
// gathered and sent in one call, a few rows at a time: the user still sees
// the sheet fill, in order, and nothing waits past a flush.
class CalcSheet : public SpreadsheetSheet {
  public:
    // UNO references are copied (they count their holders); they have no move.
    CalcSheet(uno::OfficeThread& thread, const Reference<css::sheet::XSpreadsheet>& sheet)
        : thread_(thread), sheet_(sheet) {}
    ~CalcSheet() override {
        try {
            flush();
        } catch (...) {
            // Already reported by the call that failed first.
        }
    }

    void assignCell(int row, int column, const QString& text) override {
        flush();
        writeCell(row, column, text);
    }

    void setCellValue(int row, int column, const QString& text) override {
        widest_ = std::max(widest_, column);
        const bool continuesRow = !rows_.empty() && row == lastRow() &&
                                  column == static_cast<int>(rows_.back().size()) + 1;
        const bool startsNextRow = !rows_.empty() && row == lastRow() + 1 && column == 1;
        if (!continuesRow && !startsNextRow)
            flush();
        if (rows_.empty() && column != 1) {
            writeCell(row, column, text);
            return;
        }
        if (rows_.empty())
            firstRow_ = row;
        if (rows_.empty() || startsNextRow) {
            if (rows_.size() >= RowsPerCall || sinceFlush_.elapsed() > MillisecondsPerCall)
                flush(), firstRow_ = row;
            rows_.emplace_back();
        }
        rows_.back().push_back(text);
    }

    void autofitColumn(int column) override {
        flush();
        widest_ = std::max(widest_, column);
        fit(column);
    }

    void autofitColumns() override {
        flush();
        for (int c = 1; c <= widest_; ++c)
            fit(c);
    }

  private:
    static constexpr std::size_t RowsPerCall = 64;
    static constexpr qint64 MillisecondsPerCall = 100;

    int lastRow() const { return firstRow_ + static_cast<int>(rows_.size()) - 1; }

    void writeCell(int row, int column, const QString& text) {
        widest_ = std::max(widest_, column);
        guarded(thread_, [sheet = sheet_, row, column, text] {
            Reference<css::text::XText> cell(sheet->getCellByPosition(column - 1, row - 1),
                                             UNO_QUERY_THROW);
            cell->setString(toOUString(text)); // literal text, never a formula
            return 0;
        });
    }

    // Sends the gathered rows: blocks of equal width in one call each.
    void flush() {
        std::size_t start = 0;
        while (start < rows_.size()) {
            std::size_t end = start + 1;
            while (end < rows_.size() && rows_[end].size() == rows_[start].size())
                ++end;
            sendBlock(firstRow_ + static_cast<int>(start), start, end);
            start = end;
        }
        rows_.clear();
        sinceFlush_.restart();
    }

    void sendBlock(int topRow, std::size_t from, std::size_t to) {
        const auto width = static_cast<sal_Int32>(rows_[from].size());
        Sequence<Sequence<Any>> data(static_cast<sal_Int32>(to - from));
        auto* rows = data.getArray();
        for (std::size_t r = from; r < to; ++r) {
            Sequence<Any> cells(width);
            auto* out = cells.getArray();
            for (sal_Int32 c = 0; c < width; ++c)
                out[c] <<= toOUString(rows_[r][static_cast<std::size_t>(c)]);
            rows[r - from] = cells;
        }
        const auto bottomRow = topRow - 1 + static_cast<sal_Int32>(to - from) - 1;
        guarded(thread_, [sheet = sheet_, data, topRow, width, bottomRow] {
            Reference<css::sheet::XCellRangeData> range(
                sheet->getCellRangeByPosition(0, topRow - 1, width - 1, bottomRow),
                UNO_QUERY_THROW);
            range->setDataArray(data);
            return 0;
        });
    }

    void fit(int column) {
        guarded(thread_, [sheet = sheet_, column] {
            Reference<css::table::XColumnRowRange> range(sheet, UNO_QUERY_THROW);
            Reference<css::container::XIndexAccess> columns(range->getColumns(), UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> properties(columns->getByIndex(column - 1),
                                                           UNO_QUERY_THROW);
            properties->setPropertyValue(OUString("OptimalWidth"), Any(true));
            return 0;
        });
    }

    uno::OfficeThread& thread_;
    Reference<css::sheet::XSpreadsheet> sheet_;
    std::vector<std::vector<QString>> rows_;
    int firstRow_ = 1;
    int widest_ = 0;
    QElapsedTimer sinceFlush_;
};

class CalcWorkbook : public SpreadsheetWorkbook {
  public:
    CalcWorkbook(uno::OfficeThread& thread, const Reference<css::frame::XModel>& model,
                 const Reference<css::sheet::XSpreadsheet>& sheet)
        : thread_(thread), model_(model), sheet_(thread, sheet) {}
    SpreadsheetSheet& activeSheet() override { return sheet_; }

    bool isOpen() override {
        try {
            // A closed document answers nothing but its disposal.
            thread_.run([model = model_] { return model->getURL(); });
            return true;
        } catch (...) {
            return false;
        }
    }

  private:
    uno::OfficeThread& thread_;
    Reference<css::frame::XModel> model_;
    CalcSheet sheet_;
};

// A new Calc document, its window's frame and its active sheet.
struct NewDocument {
    Reference<css::frame::XModel> model;
    Reference<css::frame::XFrame> frame;
    Reference<css::sheet::XSpreadsheet> sheet;
};

NewDocument openDocument(const Reference<css::frame::XDesktop2>& desktop) {
    // Loaded visible from the start: a document loaded hidden and shown
    // later has no menus.
    Sequence<css::beans::PropertyValue> arguments(1);
    arguments.getArray()[0].Name = OUString("Hidden");
    arguments.getArray()[0].Value <<= false;
    Reference<css::frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
    Reference<css::lang::XComponent> component = loader->loadComponentFromURL(
        OUString("private:factory/scalc"), OUString("_blank"), 0, arguments);
    NewDocument document;
    document.model.set(component, UNO_QUERY_THROW);
    Reference<css::frame::XController> controller = document.model->getCurrentController();
    if (controller.is())
        document.frame = controller->getFrame();
    if (Reference<css::sheet::XSpreadsheetView> view{controller, UNO_QUERY}; view.is())
        document.sheet = view->getActiveSheet();
    if (!document.sheet.is()) {
        Reference<css::sheet::XSpreadsheetDocument> spreadsheet(component, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> sheets(spreadsheet->getSheets(), UNO_QUERY_THROW);
        document.sheet.set(sheets->getByIndex(0), UNO_QUERY_THROW);
    }
    return document;
}

// The office is started, when it is not running, at the first call.
class CalcApplication : public SpreadsheetApplication {
  public:
    CalcApplication(const CalcOfficeOptions& options, uno::OfficeThread& thread)
        : options_(options), thread_(thread) {}

    std::unique_ptr<SpreadsheetWorkbook> addWorkbook() override {
        const Reference<css::frame::XDesktop2> desktop = connected();
        const NewDocument document = guarded(thread_, [desktop] { return openDocument(desktop); });
        frame_ = document.frame;
        return std::make_unique<CalcWorkbook>(thread_, document.model, document.sheet);
    }

    void setVisible(bool visible) override {
        connected();
        guarded(thread_, [frame = frame_, visible] {
            if (frame.is())
                if (Reference<css::awt::XWindow> window = frame->getContainerWindow(); window.is())
                    window->setVisible(visible);
            return 0;
        });
    }

    bool isRunning() override {
        if (!desktop_.is())
            return true; // not reached yet: nothing has gone
        try {
            // A desktop whose office ended answers nothing but its disposal.
            thread_.run([desktop = desktop_] { return desktop->getCurrentComponent(); });
            return true;
        } catch (...) {
            return false;
        }
    }

    void testStart() override { uno::TestOfficeStarts(options_, &thread_); }

  private:
    Reference<css::frame::XDesktop2> connected() {
        if (!desktop_.is()) {
            const Reference<css::uno::XComponentContext> context =
                uno::ConnectToOffice(options_, true, &thread_);
            desktop_ = guarded(thread_, [context] { return css::frame::Desktop::create(context); });
        }
        return desktop_;
    }

    const CalcOfficeOptions& options_;
    uno::OfficeThread& thread_;
    Reference<css::frame::XDesktop2> desktop_;
    Reference<css::frame::XFrame> frame_;
};

class CalcAutomation : public SpreadsheetAutomation {
  public:
    explicit CalcAutomation(CalcOfficeOptions options)
        : options_(std::move(options)), thread_(options_.answerTimeoutMs) {}

    // Tells whether an office can be had, without starting one: the office
    // starts for a workbook, never for the test alone.
    std::unique_ptr<SpreadsheetApplication> createApplication() override {
        // One name for the whole session: the office started for the first
        // export serves the later ones.
        if (options_.pipeName.isEmpty())
            options_.pipeName = uno::NewPipeName();
        uno::TestOfficeAvailable(options_, &thread_);
        return std::make_unique<CalcApplication>(options_, thread_);
    }

  private:
    CalcOfficeOptions options_;
    uno::OfficeThread thread_;
};

} // namespace

} // namespace radixmill::calc

extern "C" Q_DECL_EXPORT radixmill::SpreadsheetAutomation*
radixmill_create_calc_automation(const radixmill::CalcOfficeOptions* options) {
    return new radixmill::calc::CalcAutomation(options ? *options : radixmill::CalcOfficeOptions{});
}
