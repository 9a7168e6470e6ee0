// SPDX-License-Identifier: MIT
#include "calc/calc_sheet.h"

#include "calc/uno_office.h"

#include <algorithm>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <QLoggingCategory>

namespace radixmill::calc {

Q_LOGGING_CATEGORY(lcExport, "radixmill.export", QtWarningMsg)

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// A block's call should take about this long in the office.
constexpr qint64 BlockNanoseconds = 200'000'000;
// The first block is small, so the sheet starts to fill at once; none grows
// past the largest (two are held at a time: one gathered, one on its way).
constexpr qint64 FirstBlockRows = 256, LargestBlockRows = 65536;
// A block also goes once gathered this long: a table read slowly still
// fills the sheet as it goes.
constexpr qint64 GatherMilliseconds = 250;
// Unticked rows between ticked ones go as empty rows, up to this many;
// past that a block ends and the next one starts below them.
constexpr int LongestGap = 1024;

// Cells the office leaves empty: an empty text (a cell without a value
// would be an error value).
void padRow(Sequence<Any>& row, sal_Int32 width) {
    const sal_Int32 had = row.getLength();
    row.realloc(width);
    Any* cells = row.getArray();
    for (sal_Int32 c = had; c < width; ++c)
        cells[c] <<= OUString();
}

const OUString AdjustHeight("IsAdjustHeightEnabled");

Reference<css::beans::XPropertySet> columnOf(const Reference<css::sheet::XSpreadsheet>& sheet,
                                             int column) {
    Reference<css::table::XColumnRowRange> range(sheet, UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> columns(range->getColumns(), UNO_QUERY_THROW);
    return {columns->getByIndex(column - 1), UNO_QUERY_THROW};
}

// A document the user never sees, closed when done with.
class HiddenDocument {
  public:
    explicit HiddenDocument(const Reference<css::frame::XDesktop2>& desktop) {
        Sequence<css::beans::PropertyValue> arguments(1);
        arguments.getArray()[0].Name = OUString("Hidden");
        arguments.getArray()[0].Value <<= true;
        Reference<css::frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
        document_.set(loader->loadComponentFromURL(OUString("private:factory/scalc"),
                                                   OUString("_blank"), 0, arguments),
                      UNO_QUERY_THROW);
    }
    ~HiddenDocument() {
        try {
            Reference<css::util::XCloseable>(document_, UNO_QUERY_THROW)->close(true);
        } catch (...) {
            // Gone with its office.
        }
    }
    HiddenDocument(const HiddenDocument&) = delete;
    HiddenDocument& operator=(const HiddenDocument&) = delete;

    Reference<css::sheet::XSpreadsheet> firstSheet() const {
        Reference<css::sheet::XSpreadsheetDocument> spreadsheet(document_, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> sheets(spreadsheet->getSheets(), UNO_QUERY_THROW);
        return {sheets->getByIndex(0), UNO_QUERY_THROW};
    }

  private:
    Reference<css::lang::XComponent> document_;
};

// The widths the office gives columns holding these texts, one list per
// column from 1 (0 where a column has none).
std::vector<sal_Int32> fittedWidths(const Reference<css::frame::XDesktop2>& desktop,
                                    const std::vector<std::vector<QString>>& texts) {
    const HiddenDocument scratch(desktop);
    const Reference<css::sheet::XSpreadsheet> sheet = scratch.firstSheet();
    std::vector<sal_Int32> widths(texts.size(), 0);
    for (std::size_t c = 0; c < texts.size(); ++c) {
        if (texts[c].empty())
            continue;
        const auto count = static_cast<sal_Int32>(texts[c].size());
        Sequence<Sequence<Any>> cells(count);
        for (sal_Int32 r = 0; r < count; ++r) {
            const Any text(uno::ToOUString(texts[c][static_cast<std::size_t>(r)]));
            cells.getArray()[r] = Sequence<Any>(&text, 1);
        }
        const auto column = static_cast<sal_Int32>(c);
        Reference<css::sheet::XCellRangeData>(
            sheet->getCellRangeByPosition(column, 0, column, count - 1), UNO_QUERY_THROW)
            ->setDataArray(cells);
        const Reference<css::beans::XPropertySet> fitted = columnOf(sheet, column + 1);
        fitted->setPropertyValue(OUString("OptimalWidth"), Any(true));
        fitted->getPropertyValue(OUString("Width")) >>= widths[c];
    }
    return widths;
}

} // namespace

// A block on its way: the call, its rows, and how long the office took.
struct CalcSheet::Flight {
    uno::OfficeThread::Ticket ticket;
    qint64 rows = 0;
    bool tall = false;
    std::shared_ptr<qint64> officeNs = std::make_shared<qint64>(0);
};

CalcSheet::CalcSheet(uno::OfficeThread& thread, const Reference<css::sheet::XSpreadsheet>& sheet,
                     int lastRow, const Reference<css::beans::XPropertySet>& document,
                     const Reference<css::frame::XDesktop2>& desktop)
    : thread_(thread), sheet_(sheet), lastRow_(lastRow), document_(document), desktop_(desktop),
      blockRows_(FirstBlockRows) {}

CalcSheet::~CalcSheet() {
    try {
        flush();
    } catch (...) {
        // Already reported by the call that failed first.
    }
    try {
        restore();
    } catch (...) {
        // The document is gone, or its office.
    }
}

void CalcSheet::assignCell(int row, int column, const QString& text) {
    flush();
    writeCell(row, column, text);
}

void CalcSheet::setCellValue(int row, int column, const QString& text) {
    if (row > lastRow_) {
        flush();
        throw SheetFull(lastRow_);
    }
    widest_ = std::max(widest_, column);
    if (row == rowInHand_ && column == static_cast<int>(cells_.size()) + 1) {
        note(column, text);
        cells_.emplace_back(uno::ToOUString(text));
        return;
    }
    completeRow();
    if (column != 1) {
        // Not a row from its start: that cell alone, in order.
        flush();
        writeCell(row, column, text);
        return;
    }
    startRow(row, text);
}

void CalcSheet::autofitColumn(int column) {
    flush();
    widest_ = std::max(widest_, column);
    fit(column);
}

void CalcSheet::autofitColumns() {
    flush();
    restore();
    QElapsedTimer fitting;
    fitting.start();
    fitToWidest();
    account_.fittingNs = fitting.nsecsElapsed();
    if (account_.rows > 0)
        qCInfo(lcExport,
               "%lld rows in %lld calls (the largest %lld rows), %.2f s from the first row to the "
               "last: the office's calls took %.2f s, the program waited for them %.2f s; "
               "fitting the columns then took %.2f s",
               account_.rows, account_.calls, account_.largest,
               static_cast<double>(account_.sinceFirstRow.nsecsElapsed() - account_.fittingNs) /
                   1e9,
               static_cast<double>(account_.officeNs) / 1e9,
               static_cast<double>(account_.waitedNs) / 1e9,
               static_cast<double>(account_.fittingNs) / 1e9);
}

void CalcSheet::startRow(int row, const QString& text) {
    const int next = top_ + static_cast<int>(rows_.size());
    const bool joins = !rows_.empty() && row >= next && row - next <= LongestGap;
    if (!rows_.empty() && (!joins || static_cast<qint64>(rows_.size()) >= blockRows_ ||
                           gathering_.elapsed() > GatherMilliseconds))
        send();
    if (rows_.empty()) {
        top_ = row;
        gathering_.start();
        if (!account_.sinceFirstRow.isValid())
            account_.sinceFirstRow.start();
    }
    rowInHand_ = row;
    cells_.clear();
    note(1, text);
    cells_.emplace_back(uno::ToOUString(text));
}

// The row in hand joins the block, after the unticked rows before it.
void CalcSheet::completeRow() {
    if (rowInHand_ == 0)
        return;
    const auto width = static_cast<sal_Int32>(cells_.size());
    const int next = top_ + static_cast<int>(rows_.size());
    if (rowInHand_ > next) {
        Sequence<Any> empty;
        padRow(empty, width);
        rows_.insert(rows_.end(), static_cast<std::size_t>(rowInHand_ - next), empty);
    }
    rows_.emplace_back(cells_.data(), width);
    rowInHand_ = 0;
    cells_.clear();
}

// Puts the gathered block on its way, once the one before has arrived.
void CalcSheet::send() {
    if (rows_.empty())
        return;
    settle();
    quieten();
    sal_Int32 width = 0;
    for (const Sequence<Any>& row : rows_)
        width = std::max(width, row.getLength());
    for (Sequence<Any>& row : rows_)
        if (row.getLength() < width)
            padRow(row, width);
    const Sequence<Sequence<Any>> data(rows_.data(), static_cast<sal_Int32>(rows_.size()));
    auto flight = std::make_shared<Flight>();
    flight->rows = static_cast<qint64>(rows_.size());
    flight->tall = std::exchange(tall_, false);
    const sal_Int32 top = top_ - 1, bottom = top + data.getLength() - 1;
    flight->ticket = thread_.start([sheet = sheet_, document = document_, tall = flight->tall, data,
                                    top, bottom, width, officeNs = flight->officeNs] {
        QElapsedTimer call;
        call.start();
        // Only a taller text changes a row's height from the one it has.
        if (tall)
            document->setPropertyValue(AdjustHeight, Any(true));
        Reference<css::sheet::XCellRangeData> range(
            sheet->getCellRangeByPosition(0, top, width - 1, bottom), UNO_QUERY_THROW);
        range->setDataArray(data); // text, never read as a number or formula
        if (tall)
            document->setPropertyValue(AdjustHeight, Any(false));
        *officeNs = call.nsecsElapsed();
    });
    flight_ = flight;
    account_.rows += flight->rows;
    account_.calls += 1;
    account_.largest = std::max(account_.largest, flight->rows);
    rows_.clear();
}

// Waits for the block on its way, and sizes the next one by its pace.
void CalcSheet::settle() {
    if (!flight_)
        return;
    const std::shared_ptr<Flight> flight = std::exchange(flight_, nullptr);
    QElapsedTimer waited;
    waited.start();
    try {
        thread_.finish(flight->ticket);
    } catch (const css::uno::Exception&) {
        uno::RethrowAsSpreadsheetError();
    }
    account_.waitedNs += waited.nsecsElapsed();
    account_.officeNs += *flight->officeNs;
    const qint64 paced = flight->rows * BlockNanoseconds / std::max<qint64>(*flight->officeNs, 1);
    blockRows_ = std::clamp(paced, FirstBlockRows, LargestBlockRows);
}

void CalcSheet::flush() {
    completeRow();
    send();
    settle();
}

void CalcSheet::writeCell(int row, int column, const QString& text) {
    widest_ = std::max(widest_, column);
    widestTexts_.add(column, text);
    uno::Guarded(thread_, [sheet = sheet_, row, column, text] {
        Reference<css::text::XText> cell(sheet->getCellByPosition(column - 1, row - 1),
                                         UNO_QUERY_THROW);
        cell->setString(uno::ToOUString(text)); // literal text, never a formula
        return 0;
    });
}

void CalcSheet::note(int column, const QString& text) {
    // Text beyond printable ASCII may need a taller row than a plain line.
    if (!widestTexts_.add(column, text))
        tall_ = true;
}

void CalcSheet::fit(int column) {
    uno::Guarded(thread_, [sheet = sheet_, column] {
        columnOf(sheet, column)->setPropertyValue(OUString("OptimalWidth"), Any(true));
        return 0;
    });
}

// The office fits a column to its widest cell: the same width comes from
// the widest candidates alone, fitted in a hidden document.
void CalcSheet::fitToWidest() {
    std::vector<std::vector<QString>> texts;
    for (int c = 1; c <= widest_; ++c)
        texts.push_back(widestTexts_.of(c));
    uno::Guarded(thread_, [sheet = sheet_, desktop = desktop_, texts] {
        const std::vector<sal_Int32> widths = fittedWidths(desktop, texts);
        for (std::size_t c = 0; c < widths.size(); ++c)
            if (widths[c] > 0)
                columnOf(sheet, static_cast<int>(c) + 1)
                    ->setPropertyValue(OUString("Width"), Any(widths[c]));
        return 0;
    });
}

// For the fill: no undo steps (a step per block would copy the block again,
// and undoing part of an export helps nobody), no rows' heights measured.
void CalcSheet::quieten() {
    if (undoWas_ || !document_.is())
        return;
    undoWas_ = uno::Guarded(thread_, [document = document_] {
        bool undo = true;
        document->getPropertyValue(OUString("IsUndoEnabled")) >>= undo;
        document->setPropertyValue(OUString("IsUndoEnabled"), Any(false));
        document->setPropertyValue(AdjustHeight, Any(false));
        return undo;
    });
}

void CalcSheet::restore() {
    if (!undoWas_)
        return;
    const bool undo = *std::exchange(undoWas_, std::nullopt);
    uno::Guarded(thread_, [document = document_, undo] {
        document->setPropertyValue(AdjustHeight, Any(true));
        document->setPropertyValue(OUString("IsUndoEnabled"), Any(undo));
        return 0;
    });
}

} // namespace radixmill::calc
