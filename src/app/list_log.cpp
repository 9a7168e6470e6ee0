// SPDX-License-Identifier: MIT
#include "app/list_log.h"

namespace radixmill {

Q_LOGGING_CATEGORY(lcLists, "radixmill.lists", QtWarningMsg)

} // namespace radixmill
