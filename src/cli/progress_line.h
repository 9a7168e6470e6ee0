// SPDX-License-Identifier: MIT
// A one-line progress indicator on a terminal: lines done and the rate,
// shown once a job has run for a second, redrawn a few times a second,
// and only when standard error is a terminal that the output does not go
// to as well (the rows would land in the middle of the line).
#pragma once

#include <chrono>
#include <cstdint>
#include <QByteArray>
#include <QString>

namespace radixmill {

// The output (a path, or empty or "-" for standard output) is the terminal
// standard error is on.
bool ProgressMixesWithOutput(const QByteArray& output);

class ProgressLine {
  public:
    // `wanted` false (--quiet) or standard error redirected: never shown.
    explicit ProgressLine(bool wanted);
    ~ProgressLine() { clear(); }

    // What the job is doing now ("converting", "measuring", "writing"),
    // counted afresh from zero.
    void stage(const QString& what);
    // Cheap enough to call for every block read.
    void update(std::uint64_t lines);
    // Takes the line away (before a message, and at the end).
    void clear();

  private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_, stageStart_, lastDrawn_;
    QString stage_;
};

} // namespace radixmill
