// SPDX-License-Identifier: MIT
#include "app/number_list_restore.h"

#include "app/handler_boundary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace radixmill {

namespace {

// How long one slice fills before events run again.
constexpr qint64 SliceMs = 20;

// The events that can start a handler or change the list.
bool actsOnTheWindow(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

NumberListRestore::NumberListRestore(std::function<bool()> appendBatch, std::function<void()> shown)
    : appendBatch_(std::move(appendBatch)), shown_(std::move(shown)) {
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this,
            [this] { RunAtBoundary("restoring the number list", [this] { fillSlice(); }); });
}

NumberListRestore::~NumberListRestore() {
    QCoreApplication::instance()->removeEventFilter(this);
}

void NumberListRestore::start() {
    if (done())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    slices_.start();
}

void NumberListRestore::fillSlice() {
    QElapsedTimer slice;
    slice.start();
    try {
        while (!done() && slice.elapsed() < SliceMs)
            if (!appendBatch_()) {
                stop();
                shown_();
            }
    } catch (...) {
        stop(); // the error is told once, and the list keeps what came
        throw;
    }
}

void NumberListRestore::stop() {
    appendBatch_ = nullptr;
    slices_.stop();
    QCoreApplication::instance()->removeEventFilter(this);
}

void NumberListRestore::finish() {
    if (done())
        return;
    const std::function<bool()> appendBatch = std::move(appendBatch_);
    stop();
    while (appendBatch()) {
    }
    shown_();
}

bool NumberListRestore::eventFilter(QObject* watched, QEvent* event) {
    if (actsOnTheWindow(event->type()))
        RunAtBoundary("restoring the number list", [this] { finish(); });
    return QObject::eventFilter(watched, event);
}

} // namespace radixmill
