// The export against a real, headless LibreOffice with a profile of its own:
// the program's module writes the table, the test reads the cells back
// through UNO, then ends that office instance by its own process.
#include "app/calc_loader.h"
#include "calc/uno_office.h"
#include "output/spreadsheet_export.h"
#include "support/doubles.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <signal.h>
#include <unistd.h>
#include <vector>

using namespace radixmill;
namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

QString text(const Reference<css::sheet::XSpreadsheet>& sheet, int column, int row) {
    Reference<css::text::XText> cell(sheet->getCellByPosition(column, row), UNO_QUERY_THROW);
    const rtl::OUString s = cell->getString();
    return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}

class CalcExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(profile.isValid());
        options.pipeName =
            QStringLiteral("radixmill_test_%1").arg(QCoreApplication::applicationPid());
        options.userInstallation = QUrl::fromLocalFile(profile.path()).toString();
        options.headless = true;
        options.startTimeoutMs = 120000;
        // The office this test starts, in a process group of its own so the
        // whole instance can be ended by its own process id.
        office.setChildProcessModifier([] { ::setsid(); });
        office.start(QStringLiteral("soffice"),
                     {"--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                      QStringLiteral("--accept=pipe,name=%1;urp;").arg(options.pipeName),
                      QStringLiteral("-env:UserInstallation=%1").arg(options.userInstallation)});
        ASSERT_TRUE(office.waitForStarted());
        context = waitForOffice(options);
    }

    // Connects, retrying while the office starts.
    static Reference<css::uno::XComponentContext> waitForOffice(const CalcOfficeOptions& options) {
        QElapsedTimer waited;
        waited.start();
        while (true) {
            try {
                return uno::ConnectToOffice(options, false);
            } catch (const SpreadsheetError&) {
                if (waited.elapsed() > options.startTimeoutMs)
                    throw;
                QThread::msleep(250);
            }
        }
    }

    void TearDown() override {
        try {
            if (context.is())
                css::frame::Desktop::create(context)->terminate();
        } catch (...) {
        }
        if (office.processId() > 0)
            ::kill(-static_cast<pid_t>(office.processId()), SIGKILL);
        office.waitForFinished(10000);
    }

    // Every spreadsheet document the office has open, first sheet of each.
    std::vector<Reference<css::sheet::XSpreadsheet>> openSheets() {
        std::vector<Reference<css::sheet::XSpreadsheet>> sheets;
        Reference<css::container::XEnumerationAccess> components(
            css::frame::Desktop::create(context)->getComponents(), UNO_QUERY_THROW);
        Reference<css::container::XEnumeration> each = components->createEnumeration();
        while (each->hasMoreElements()) {
            Reference<css::sheet::XSpreadsheetDocument> document(each->nextElement(), UNO_QUERY);
            if (!document.is())
                continue;
            Reference<css::container::XIndexAccess> all(document->getSheets(), UNO_QUERY_THROW);
            sheets.emplace_back(all->getByIndex(0), UNO_QUERY_THROW);
        }
        return sheets;
    }

    QTemporaryDir profile;
    CalcOfficeOptions options;
    QProcess office;
    Reference<css::uno::XComponentContext> context;
    radixmill::testing::FakeForm f;
};

} // namespace

TEST_F(CalcExportTest, WritesTheTableIntoANewWorkbook) {
    const struct {
        QString number, result;
        bool checked;
    } rows[] = {{"255", "FF", true}, {"2", "2", false}, {"=8", "=1=0", true}};
    for (const auto& r : rows) {
        const int row = f.listView2.appendRow(r.number);
        f.listView2.setSubText(row, 1, "Decimal To Hexadecimal");
        f.listView2.setSubText(row, 2, r.result);
        f.listView2.setChecked(row, r.checked);
    }
    CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), options);
    PushButton13_Click(f.form, automation);
    EXPECT_TRUE(f.messages.shown.empty())
        << (f.messages.shown.empty() ? std::string() : f.messages.shown[0].text.toStdString());

    const auto sheets = openSheets();
    ASSERT_EQ(sheets.size(), 1u) << "one new workbook, left open";
    const auto& sheet = sheets[0];
    EXPECT_EQ(text(sheet, 0, 0), "Number(s)");
    EXPECT_EQ(text(sheet, 1, 0), "Conversion");
    EXPECT_EQ(text(sheet, 2, 0), "Result");
    EXPECT_EQ(text(sheet, 0, 1), "255");
    EXPECT_EQ(text(sheet, 2, 1), "FF");
    EXPECT_EQ(text(sheet, 0, 2), "") << "an unchecked row stays empty";
    EXPECT_EQ(text(sheet, 0, 3), "=8") << "the number text arrives as it is, as text";
    EXPECT_EQ(text(sheet, 2, 3), "10") << "sub-texts lose every \"=\"";

    PushButton13_Click(f.form, automation);
    EXPECT_EQ(openSheets().size(), 2u) << "each click makes a workbook of its own";
}

TEST_F(CalcExportTest, AThousandRowsArriveWhole) {
    for (int i = 0; i < 1000; ++i) {
        const int row = f.listView2.appendRow(QString::number(i));
        f.listView2.setSubText(row, 1, "Decimal To Hexadecimal");
        f.listView2.setSubText(row, 2, QString::number(i, 16).toUpper());
        f.listView2.setChecked(row, true);
    }
    CalcModuleAutomation automation(QStringLiteral(RADIXMILL_CALC_MODULE), options);
    PushButton13_Click(f.form, automation); // the first click starts the document machinery
    QElapsedTimer timer;
    timer.start();
    PushButton13_Click(f.form, automation);
    const auto elapsed = timer.elapsed();
    RecordProperty("export_ms", static_cast<int>(elapsed));
    std::printf("export of 1000 rows x 3 columns: %lld ms\n", static_cast<long long>(elapsed));
    const auto sheets = openSheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(text(sheets[1], 2, 1000), "3E7");
    EXPECT_TRUE(f.messages.shown.empty());
}
