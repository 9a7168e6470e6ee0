// SPDX-License-Identifier: MIT
#include "app/number_list_keeper.h"

#include "app/list_log.h"
#include "core/error_report.h"

#include <cstdio>
#include <QEventLoop>
#include <QtConcurrent/QtConcurrentRun>
#include <span>
#include <vector>

namespace radixmill {

namespace {

// About a second after the last change: a load or a paste of many entries
// changes the list many times a second and is kept once, when it ends.
constexpr std::chrono::milliseconds QuietTime{1000};
// The longest a slice of copying keeps the window from its events.
constexpr qint64 SliceMs = 5;
constexpr int RowsBetweenClockReads = 1024;

} // namespace

NumberListKeeper::NumberListKeeper(const QAbstractItemModel& rows, const ListModel& list,
                                   Writer write)
    : list_(list), write_(std::move(write)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietTime);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        count_ = list_.entryCount();
        copied_ = 0;
        copy_ = std::make_unique<ListModel>();
        copying_.start();
    });
    copying_.setInterval(0); // a slice at each turn of the event loop
    connect(&copying_, &QTimer::timeout, this, &NumberListKeeper::copySlice);
    connect(&writing_, &QFutureWatcher<QString>::finished, this, &NumberListKeeper::writeEnded);
    // The view's model tells of every change: rows appended (when the view
    // is next told of them), removed, or all cleared.
    connect(&rows, &QAbstractItemModel::rowsInserted, this, &NumberListKeeper::listChanged);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, &NumberListKeeper::listChanged);
    connect(&rows, &QAbstractItemModel::modelReset, this, &NumberListKeeper::listChanged);
    connect(&rows, &QAbstractItemModel::dataChanged, this, &NumberListKeeper::listChanged);
}

NumberListKeeper::~NumberListKeeper() {
    stopKeeping();
    writing_.waitForFinished();
}

void NumberListKeeper::listChanged() {
    if (!started_)
        return;
    // A copy half taken no longer holds the list: it is taken afresh once
    // the list is quiet again.
    copying_.stop();
    copy_.reset();
    quiet_.start();
}

void NumberListKeeper::copySlice() {
    QElapsedTimer slice;
    slice.start();
    std::vector<ListText> batch;
    batch.reserve(RowsBetweenClockReads);
    try {
        while (copied_ < count_) {
            batch.clear();
            for (int n = 0; n < RowsBetweenClockReads && copied_ < count_; ++n)
                batch.push_back(list_.mainTextView(++copied_));
            copy_->appendRows(std::span<const ListText>(batch));
            if (slice.elapsed() >= SliceMs)
                return;
        }
    } catch (const ListModelError&) {
        // Rows went without a word to the view: copy afresh later.
        listChanged();
        return;
    }
    copying_.stop();
    write(std::move(copy_));
}

void NumberListKeeper::write(std::unique_ptr<ListModel> copy) {
    if (writing_.isRunning()) {
        waiting_ = std::move(copy);
        return;
    }
    writingEntries_ = copy->entryCount();
    writeTook_.start();
    // The copy goes with the write and is freed on the worker thread too.
    writing_.setFuture(QtConcurrent::run(
        [write = write_, copy = std::shared_ptr<ListModel>(std::move(copy))]() mutable -> QString {
            try {
                write(*copy);
                copy.reset();
                return {};
            } catch (...) {
                copy.reset();
                return DescriptionOf(std::current_exception());
            }
        }));
}

void NumberListKeeper::writeEnded() {
    const QString problem = writing_.future().isValid() ? writing_.result() : QString();
    // The close reports a failure in a message; in the background it is
    // named once on standard error, not at every edit.
    if (!problem.isEmpty() && problem != lastProblem_)
        std::fprintf(stderr, "Radixmill: keeping the number list: %s\n", qPrintable(problem));
    lastProblem_ = problem;
    qCInfo(lcLists).noquote() << (problem.isEmpty() ? "kept" : "could not keep") << writingEntries_
                              << "entries in the background, written in" << writeTook_.elapsed()
                              << "ms";
    if (waiting_)
        write(std::move(waiting_));
}

void NumberListKeeper::stopKeeping() {
    quiet_.stop();
    copying_.stop();
    copy_.reset();
    waiting_.reset();
}

void NumberListKeeper::settle() {
    stopKeeping();
    // A write of ten million entries takes a second or more: the window
    // paints and answers the desktop meanwhile, the user's input waits.
    if (writing_.isRunning()) {
        QEventLoop ended;
        connect(&writing_, &QFutureWatcherBase::finished, &ended, &QEventLoop::quit);
        if (writing_.isRunning())
            ended.exec(QEventLoop::ExcludeUserInputEvents);
    }
    writing_.waitForFinished();
}

} // namespace radixmill
