// SPDX-License-Identifier: MIT
// List-file bytes cut into entries and appended to a list straight from the
// bytes, a batch at a time: a line of ASCII (every number) goes into the
// list's store as it is, any other line is decoded in the system's encoding
// first. No copy of the whole file, as bytes or as text, is ever made.
#pragma once

#include "core/list_model.h"
#include "core/platform.h"

#include <chrono>
#include <QElapsedTimer>
#include <QStringDecoder>
#include <string_view>
#include <vector>

namespace radixmill {

class ListTextAppender {
  public:
    // Waiting events run at a lone LF (before the entry in front of it
    // lands) once `pumpEvery` has passed since they last ran, and likewise
    // every so many lines of a file without lone LFs; zero runs them at every
    // lone LF. Entries read so far are always in the list before they run.
    ListTextAppender(ListModel& list, EventPump& events, std::chrono::milliseconds pumpEvery);

    // Appends the entries that end within `bytes`, or all of them when
    // `last` (no more bytes follow); returns how many bytes it used. The
    // bytes after those start an entry whose end is still to come: they are
    // handed in again, with more after them.
    std::size_t append(std::string_view bytes, bool last);

  private:
    // One entry, into the batch.
    void entry(std::string_view line);
    void handOver();
    // Hands the batch over and lets events run, if they are due.
    void breathe();

    ListModel& list_;
    EventPump& events_;
    std::chrono::milliseconds pumpEvery_;
    QElapsedTimer sincePump_;
    QStringDecoder decode_;
    std::vector<ListText> batch_;
    std::vector<QString> decoded_; // the batch's decoded lines
    std::size_t sinceCheck_ = 0;
    bool atStart_ = true;         // a byte order mark here is not an entry's
    bool endsInLineFeed_ = false; // the last line end so far is a lone LF
};

} // namespace radixmill
