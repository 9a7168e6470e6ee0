// SPDX-License-Identifier: MIT
// The spreadsheet application as the program reaches it: the Calc module,
// loaded from beside the program (or from its installed module folder) the
// first time it is needed. When the module or the office suite behind it is
// missing, creating an application fails, and the export says the
// application is not installed.
#pragma once

#include "calc/calc_module.h"

#include <memory>
#include <QLibrary>

namespace radixmill {

class CalcModuleAutomation : public SpreadsheetAutomation {
  public:
    CalcModuleAutomation(const QString& modulePath, CalcOfficeOptions options = {});
    std::unique_ptr<SpreadsheetApplication> createApplication() override;

  private:
    QLibrary module_;
    CalcOfficeOptions options_;
    std::unique_ptr<SpreadsheetAutomation> loaded_;
};

// Where the program keeps its Calc module: beside itself, else installed.
QString DefaultCalcModulePath();

} // namespace radixmill
