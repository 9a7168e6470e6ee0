// SPDX-License-Identifier: MIT
#include "app/number_list_keeper.h"

#include "app/list_log.h"
#include "core/error_report.h"

#include <cstdio>
#include <QtConcurrent/QtConcurrentRun>

namespace radixmill {

namespace {

// About a second after the last change: a load or a paste of many entries
// changes the list many times a second and is kept once, when it ends.
constexpr std::chrono::milliseconds QuietTime{1000};
// The longest a slice of building keeps the window from its events.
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
        built_ = 0;
        size_ = 0;
        sizing_ = true;
        building_.start();
    });
    building_.setInterval(0); // a slice at each turn of the event loop
    connect(&building_, &QTimer::timeout, this, &NumberListKeeper::buildSlice);
    connect(&writing_, &QFutureWatcher<QString>::finished, this, &NumberListKeeper::writeEnded);
    // The view's model tells of every change: rows appended (when the view
    // is next told of them), removed, or all cleared.
    connect(&rows, &QAbstractItemModel::rowsInserted, this, &NumberListKeeper::listChanged);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, &NumberListKeeper::listChanged);
    connect(&rows, &QAbstractItemModel::modelReset, this, &NumberListKeeper::listChanged);
    connect(&rows, &QAbstractItemModel::dataChanged, this, &NumberListKeeper::listChanged);
}

NumberListKeeper::~NumberListKeeper() {
    settle();
}

void NumberListKeeper::listChanged() {
    if (!started_)
        return;
    // A value half built no longer holds the list: it is built afresh once
    // the list is quiet again.
    building_.stop();
    value_ = QString();
    quiet_.start();
}

void NumberListKeeper::buildSlice() {
    QElapsedTimer slice;
    slice.start();
    try {
        while (built_ < count_) {
            for (int n = 0; n < RowsBetweenClockReads && built_ < count_; ++n) {
                const QStringView text = list_.mainTextView(++built_);
                if (sizing_) {
                    size_ += text.size() + 1;
                } else {
                    value_ += text;
                    value_ += QLatin1Char(';');
                }
            }
            if (slice.elapsed() >= SliceMs)
                return;
        }
    } catch (const ListModelError&) {
        // Rows went without a word to the view: build afresh later.
        listChanged();
        return;
    }
    if (sizing_) {
        // Room for the whole value at once: growing it on the way would copy
        // it all in one go, longer than a slice.
        sizing_ = false;
        built_ = 0;
        value_.reserve(size_);
        return;
    }
    building_.stop();
    write({std::move(value_), count_});
}

void NumberListKeeper::write(Value value) {
    if (writing_.isRunning()) {
        waiting_ = std::move(value);
        return;
    }
    writingEntries_ = value.entries;
    writeTook_.start();
    writing_.setFuture(
        QtConcurrent::run([write = write_, value = std::move(value.text)]() -> QString {
            try {
                write(value);
                return {};
            } catch (...) {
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
    if (waiting_) {
        Value next = std::move(*waiting_);
        waiting_.reset();
        write(std::move(next));
    }
}

void NumberListKeeper::settle() {
    quiet_.stop();
    building_.stop();
    value_ = QString();
    waiting_.reset();
    writing_.waitForFinished();
}

} // namespace radixmill
