#include "app/calc_loader.h"

#include <QCoreApplication>
#include <QDir>

namespace radixmill {

CalcModuleAutomation::CalcModuleAutomation(const QString& modulePath, CalcOfficeOptions options)
    : module_(modulePath), options_(std::move(options)) {}

std::unique_ptr<SpreadsheetApplication> CalcModuleAutomation::createApplication() {
    if (!loaded_) {
        if (!module_.load())
            throw SpreadsheetError("the spreadsheet module cannot be loaded: " +
                                   module_.errorString().toStdString());
        auto create =
            reinterpret_cast<CreateCalcAutomation>(module_.resolve(CreateCalcAutomationSymbol));
        if (!create)
            throw SpreadsheetError("the spreadsheet module has no entry point");
        loaded_.reset(create(&options_));
    }
    return loaded_->createApplication();
}

QString DefaultCalcModulePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("radixmill_calc"));
}

} // namespace radixmill
