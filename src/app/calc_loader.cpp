// SPDX-License-Identifier: MIT
#include "app/calc_loader.h"

#include "app/program_folders.h"
#include "core/quoting.h"

namespace radixmill {

// The module is only remembered here; nothing is loaded until createApplication is first called.
CalcModuleAutomation::CalcModuleAutomation(const QString& modulePath, CalcOfficeOptions options)
    : module_(modulePath), options_(std::move(options)) {}

// The first call loads the module, resolves its entry point and keeps the automation it returns in
// loaded_, and later calls reuse it. A failed load or a missing entry point throws
// SpreadsheetError and leaves loaded_ empty, so the next call tries again.
std::unique_ptr<SpreadsheetApplication> CalcModuleAutomation::createApplication() {
    if (!loaded_) {
        if (!module_.load())
            throw SpreadsheetError("the spreadsheet module cannot be loaded: " +
                                   VisibleText(module_.errorString()).toStdString());
        auto create =
            reinterpret_cast<CreateCalcAutomation>(module_.resolve(CreateCalcAutomationSymbol));
        if (!create)
            throw SpreadsheetError("the spreadsheet module has no entry point");
        // The entry point is given the address of options_, a member of this object.
        loaded_.reset(create(&options_));
    }
    return loaded_->createApplication();
}

QString DefaultCalcModulePath() {
    return ProgramFolders::OfThisProgram().module(QStringLiteral(RADIXMILL_CALC_MODULE_FILE));
}

} // namespace radixmill
