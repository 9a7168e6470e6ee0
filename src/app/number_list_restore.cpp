// SPDX-License-Identifier: MIT
#include "app/number_list_restore.h"

#include "app/handler_boundary.h"

#include <limits>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScopeGuard>

namespace radixmill {

namespace {

// How long one slice fills before events run again.
constexpr qint64 FillSliceMs = 20;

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
            [this] { RunAtBoundary("restoring the number list", [this] { fill(FillSliceMs); }); });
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

void NumberListRestore::fill(qint64 forMs) {
    QElapsedTimer slice;
    slice.start();
    try {
        while (!done() && slice.elapsed() < forMs)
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
    if (waiting_) {
        // Something that came while the window waits below (a close, a drop,
        // the session ending) needs the whole list now: no more waiting.
        fill(std::numeric_limits<qint64>::max());
        return;
    }
    // Ten million entries take a second or more: the window keeps answering
    // meanwhile (it paints, the desktop sees it alive), and the user's own
    // input waits in the queue until the list is whole.
    slices_.stop();
    waiting_ = true;
    const auto waited = qScopeGuard([this] { waiting_ = false; });
    while (!done()) {
        fill(FillSliceMs);
        if (!done())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

bool NumberListRestore::eventFilter(QObject* watched, QEvent* event) {
    if (actsOnTheWindow(event->type()))
        RunAtBoundary("restoring the number list", [this] { finish(); });
    return QObject::eventFilter(watched, event);
}

} // namespace radixmill
