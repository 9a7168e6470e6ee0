// SPDX-License-Identifier: MIT
#include "app/handler_boundary.h"

#include "core/error_report.h"

#include <cstdio>

namespace radixmill {

// If describing the error throws, the catch writes a shorter line that names only the handler, so
// nothing escapes this noexcept function.
void ReportEscapedError(const char* handler, const std::exception_ptr& error) noexcept {
    try {
        std::fprintf(stderr, "Radixmill: %s: %s\n", handler, qPrintable(DescriptionOf(error)));
    } catch (...) {
        std::fprintf(stderr, "Radixmill: %s failed\n", handler);
    }
}

} // namespace radixmill
