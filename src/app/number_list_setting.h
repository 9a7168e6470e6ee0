// SPDX-License-Identifier: MIT
// The number list as it is kept between runs under "Zip Codes": every entry
// followed by ";", no escaping, the empty string for an empty list.
#pragma once

#include "core/list_view.h"

#include <QString>

namespace radixmill {

inline const QString ZipCodesKey = QStringLiteral("Zip Codes");

QString NumberListValue(const ListView& numbers);

// Appends the entries of a stored value: split at every ";", empty pieces
// skipped, the rest unchanged.
void RestoreNumberList(ListView& numbers, const QString& value);

} // namespace radixmill
