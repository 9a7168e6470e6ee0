// SPDX-License-Identifier: MIT
// "radixmill.lists": what the lists do out of sight, at info level each
// paste and each keep of the number list with its size and time
// (QT_LOGGING_RULES=radixmill.lists.info=true).
#pragma once

#include <QLoggingCategory>

namespace radixmill {

Q_DECLARE_LOGGING_CATEGORY(lcLists)

} // namespace radixmill
