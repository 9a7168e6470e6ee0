// SPDX-License-Identifier: MIT
#include "core/error_report.h"

#include <stdexcept>

namespace radixmill {

QString ApplicationErrorText(const QString& handlerName, int label, const QString& description) {
    return description + QStringLiteral("\r\n") + QStringLiteral("in Radixmill11/7/2013.Form1.") +
           handlerName + QStringLiteral(" ") + QStringLiteral("at line ") + QString::number(label) +
           QStringLiteral("\r") + QStringLiteral("\r") +
           QStringLiteral("Please email screenshot of this message to ") + SupportAddress;
}

void MessageBoxes::reportError(const QString& handlerName, int label, const QString& description) {
    show(ApplicationErrorText(handlerName, label, description), MessageIcon::Warning,
         QStringLiteral("Application Error"));
}

void ReportApplicationError(MessageBoxes& boxes, const QString& handlerName, int label,
                            const QString& description) {
    boxes.reportError(handlerName, label, description);
}

// Rethrowing is the way to look inside an exception_ptr. bad_alloc is caught before
// std::exception, from which it derives, so it gets its own fixed text, and anything that is no
// std::exception gets "Unexpected error".
QString DescriptionOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unexpected error");
    }
}

void GuardedHandler::report(int label, const std::exception_ptr& error) {
    // Reached only from step and test, after they let WindowClosed pass and caught anything else.
    ReportApplicationError(boxes_, handlerName_, label, DescriptionOf(error));
}

} // namespace radixmill
