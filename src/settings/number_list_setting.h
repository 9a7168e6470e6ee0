// SPDX-License-Identifier: MIT
// The number list as it is kept between runs under "Zip Codes": every entry
// followed by ";", no escaping, the empty string for an empty list.
#pragma once

#include "core/list_model.h"

#include <chrono>
#include <functional>
#include <QString>

namespace radixmill {

inline const QString ZipCodesKey = QStringLiteral("Zip Codes");

QString NumberListValue(const ListModel& numbers);

// Appends the entries of a stored value: split at every ";", empty pieces
// skipped, the rest unchanged. A long value lets events in (`letEventsIn`)
// between batches of entries, once `eventsEvery` has passed since the last
// time.
void RestoreNumberList(ListModel& numbers, const QString& value,
                       const std::function<void()>& letEventsIn = {},
                       std::chrono::milliseconds eventsEvery = std::chrono::milliseconds(50));

} // namespace radixmill
