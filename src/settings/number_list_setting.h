// SPDX-License-Identifier: MIT
// The number list as it is kept between runs under "Zip Codes": every entry
// followed by ";", no escaping, the empty string for an empty list.
#pragma once

#include "core/list_model.h"
#include "settings/settings_store.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QString>
#include <vector>

namespace radixmill {

inline const QString ZipCodesKey = QStringLiteral("Zip Codes");

QString NumberListValue(const ListModel& numbers);

// Saves the list under "Zip Codes" straight from the list, an entry at a
// time: no copy of the whole value is made. `letEventsIn` runs every so
// often while a long list is written. Throws SettingsWriteError.
void SaveNumberList(SettingsStore& store, const ListModel& numbers,
                    const std::function<void()>& letEventsIn = {});

// The entries of a stored value, split at every ";" with empty pieces
// skipped and the rest unchanged, appended a batch at a time.
class StoredNumberList {
  public:
    explicit StoredNumberList(std::unique_ptr<ValuePieces> pieces) : pieces_(std::move(pieces)) {}
    // The list kept in `store`, read as the batches are asked for.
    explicit StoredNumberList(const SettingsStore& store);
    // Appends the next batch of entries; false once every entry is in.
    bool appendBatch(ListModel& numbers);

  private:
    std::unique_ptr<ValuePieces> pieces_;
    std::vector<ListText> batch_;
};

// Appends the entries of a stored value all at once. A long value lets
// events in (`letEventsIn`) between batches of entries, once `eventsEvery`
// has passed since the last time.
void RestoreNumberList(ListModel& numbers, const QString& value,
                       const std::function<void()>& letEventsIn = {},
                       std::chrono::milliseconds eventsEvery = std::chrono::milliseconds(50));

} // namespace radixmill
