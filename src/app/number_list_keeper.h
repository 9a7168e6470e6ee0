// SPDX-License-Identifier: MIT
// Keeps the number list while the user works, not only when the window
// closes: about a second after the list last changed, a copy of it is taken
// a slice at a time between the window's events and written by a worker
// thread. A crash, a kill or a power cut then loses at most the last
// second's edits, and the window keeps answering while ten million entries
// are written. The writes keep their order: one starts only when the one
// before has ended, and only the newest value waits for it.
#pragma once

#include "core/list_model.h"

#include <functional>
#include <memory>
#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QString>
#include <QTimer>

namespace radixmill {

class NumberListKeeper final : public QObject {
    Q_OBJECT
  public:
    // Writes a copy of the list; runs on a worker thread and throws to say
    // that it could not be kept.
    using Writer = std::function<void(const ListModel& numbers)>;

    // `rows` is the view's model of `list`: its changes say when the list
    // changed. Nothing is written until start().
    NumberListKeeper(const QAbstractItemModel& rows, const ListModel& list, Writer write);
    ~NumberListKeeper() override;

    // Keeps every change from now on.
    void start() { started_ = true; }
    // Before the whole list is saved on the spot (the close): a write under
    // way ends first, the window answering meanwhile, and nothing built or
    // waiting lands after that save.
    void settle();

    // How long after the last change the list is kept.
    void setQuietTime(std::chrono::milliseconds quiet) { quiet_.setInterval(quiet); }

  private:
    // Nothing more is copied or written after the write under way.
    void stopKeeping();
    void listChanged();
    void copySlice();
    void write(std::unique_ptr<ListModel> copy);
    void writeEnded();

    const ListModel& list_;
    Writer write_;
    bool started_ = false;
    QTimer quiet_;
    QTimer copying_;
    // The copy being taken: entries 1 to copied_ of the count_ there were
    // when it began.
    std::unique_ptr<ListModel> copy_;
    int count_ = 0, copied_ = 0;
    QFutureWatcher<QString> writing_; // the reason it failed, or nothing
    int writingEntries_ = 0;
    QElapsedTimer writeTook_;
    std::unique_ptr<ListModel> waiting_;
    QString lastProblem_;
};

} // namespace radixmill
