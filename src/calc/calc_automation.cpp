// SPDX-License-Identifier: MIT
// The spreadsheet module: the export's application, workbook and sheet, as
// LibreOffice Calc documents reached through UNO.
#include "calc/calc_module.h"
#include "calc/calc_sheet.h"
#include "calc/office_pipe.h"
#include "calc/uno_office.h"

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
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>

namespace radixmill::calc {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

class CalcWorkbook : public SpreadsheetWorkbook {
  public:
    CalcWorkbook(uno::OfficeThread& thread, const Reference<css::frame::XModel>& model,
                 const Reference<css::sheet::XSpreadsheet>& sheet, int lastRow,
                 const Reference<css::frame::XDesktop2>& desktop)
        : thread_(thread), model_(model),
          sheet_(thread, sheet, lastRow, Reference<css::beans::XPropertySet>(model, UNO_QUERY),
                 desktop) {}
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

// A new Calc document, its window's frame, its active sheet and that
// sheet's last row.
struct NewDocument {
    Reference<css::frame::XModel> model;
    Reference<css::frame::XFrame> frame;
    Reference<css::sheet::XSpreadsheet> sheet;
    int lastRow = 0;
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
    // A sheet's range is the whole sheet, as large as this office makes them.
    Reference<css::sheet::XCellRangeAddressable> whole(document.sheet, UNO_QUERY_THROW);
    document.lastRow = whole->getRangeAddress().EndRow + 1;
    return document;
}

// The office is started, when it is not running, at the first call.
class CalcApplication : public SpreadsheetApplication {
  public:
    CalcApplication(const CalcOfficeOptions& options, uno::OfficeThread& thread)
        : options_(options), thread_(thread) {}

    std::unique_ptr<SpreadsheetWorkbook> addWorkbook() override {
        const Reference<css::frame::XDesktop2> desktop = connected();
        const NewDocument document =
            uno::Guarded(thread_, [desktop] { return openDocument(desktop); });
        frame_ = document.frame;
        return std::make_unique<CalcWorkbook>(thread_, document.model, document.sheet,
                                              document.lastRow, desktop);
    }

    void setVisible(bool visible) override {
        connected();
        uno::Guarded(thread_, [frame = frame_, visible] {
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
            desktop_ =
                uno::Guarded(thread_, [context] { return css::frame::Desktop::create(context); });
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
