#include "calc/uno_office.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cstdlib>
#include <mutex>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <rtl/ustring.hxx>

namespace radixmill::uno {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

constexpr char ProgramFolder[] = "/usr/lib/libreoffice/program";

OUString toOUString(const QString& text) {
    return OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                    static_cast<sal_Int32>(text.size()));
}

QString toQString(const OUString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

// The local UNO environment, set up once per process. The bootstrap file
// must be named before the first UNO call, or the first remote call fails.
Reference<css::uno::XComponentContext> localContext() {
    static std::once_flag once;
    static Reference<css::uno::XComponentContext> context;
    std::call_once(once, [] {
        ::setenv("URE_BOOTSTRAP",
                 (std::string("vnd.sun.star.pathname:") + ProgramFolder + "/fundamentalrc").c_str(),
                 0);
        context = cppu::defaultBootstrap_InitialComponentContext();
    });
    return context;
}

QString officeProgram() {
    const QString inPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!inPath.isEmpty())
        return inPath;
    return QDir(QString::fromLatin1(ProgramFolder)).filePath(QStringLiteral("soffice"));
}

bool startOffice(const CalcOfficeOptions& options) {
    QStringList args{QStringLiteral("--accept=pipe,name=%1;urp;").arg(options.pipeName),
                     QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                     QStringLiteral("--nodefault")};
    if (options.headless)
        args << QStringLiteral("--headless") << QStringLiteral("--invisible");
    if (!options.userInstallation.isEmpty())
        args << QStringLiteral("-env:UserInstallation=%1").arg(options.userInstallation);
    const QString program = officeProgram();
    if (!QFileInfo(program).isExecutable())
        return false;
    return QProcess::startDetached(program, args);
}

// Waits a little; inside the program the window keeps handling its events
// meanwhile, so it does not freeze while the office starts.
void pause(int milliseconds) {
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void RethrowAsSpreadsheetError() {
    auto fail = [](const QString& reason) -> void { throw SpreadsheetError(reason.toStdString()); };
    try {
        throw;
    } catch (const css::lang::DisposedException&) {
        fail(QStringLiteral("the spreadsheet application closed or stopped"));
    } catch (const css::lang::IndexOutOfBoundsException&) {
        fail(QStringLiteral("the sheet has no room for more rows"));
    } catch (const css::uno::RuntimeException& failure) {
        const QString detail =
            toQString(failure.Message).section(QLatin1Char('\n'), 0, 0).trimmed();
        fail(detail.isEmpty() ? QStringLiteral("the workbook was closed")
                              : QStringLiteral("the workbook was closed (%1)").arg(detail));
    } catch (const css::uno::Exception& failure) {
        const QString detail =
            toQString(failure.Message).section(QLatin1Char('\n'), 0, 0).trimmed();
        fail(detail.isEmpty() ? QStringLiteral("the spreadsheet application refused a call")
                              : detail);
    }
    throw SpreadsheetError("the spreadsheet application failed");
}

Reference<css::uno::XComponentContext> ConnectToOffice(const CalcOfficeOptions& options,
                                                       bool start) {
    Reference<css::uno::XComponentContext> local;
    try {
        local = localContext();
    } catch (const css::uno::Exception&) {
        RethrowAsSpreadsheetError();
    }
    if (!local.is())
        throw SpreadsheetError("the office's libraries could not be started");
    const OUString url = toOUString(
        QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(options.pipeName));
    const Reference<css::bridge::XUnoUrlResolver> resolver =
        css::bridge::UnoUrlResolver::create(local);

    auto attempt = [&]() -> Reference<css::uno::XComponentContext> {
        try {
            return Reference<css::uno::XComponentContext>(resolver->resolve(url), UNO_QUERY_THROW);
        } catch (const css::connection::NoConnectException&) {
            return {};
        }
    };
    try {
        if (auto context = attempt(); context.is())
            return context;
        if (!start || !startOffice(options))
            throw SpreadsheetError("no spreadsheet application answers");
        // A cold start takes about a second; a first start with a new
        // profile takes longer.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < options.startTimeoutMs) {
            pause(200);
            try {
                if (auto context = attempt(); context.is())
                    return context;
            } catch (const css::uno::RuntimeException&) {
                // Still starting up; ask again.
            }
        }
    } catch (const css::uno::Exception&) {
        RethrowAsSpreadsheetError();
    }
    throw SpreadsheetError("the spreadsheet application did not answer in time");
}

} // namespace radixmill::uno
