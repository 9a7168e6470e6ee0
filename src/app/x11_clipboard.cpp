// SPDX-License-Identifier: MIT
#include "app/x11_clipboard.h"

#include "input/list_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTimer>
#include <xcb/xcb.h>

namespace radixmill {

namespace {

constexpr int OwnerSilenceMs = 5000;
// A property is read a slice at a time, one slice per turn of the event
// loop: 256 KiB cost a millisecond or two to fetch and decode.
constexpr uint32_t SliceUnits = 64 * 1024; // of 32 bits

template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                               &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// One transfer of the clipboard into a property of a window of our own,
// as the protocol between X clients has it: the owner is asked to convert,
// answers with SelectionNotify and puts the text into the property, at
// once or, when it is large, piece by piece (INCR): each piece is read and
// deleted here before the owner puts the next.
class SelectionTransfer final : public QAbstractNativeEventFilter {
  public:
    enum class Outcome { Pending, Whole, NoSuchForm, BrokeOff };

    explicit SelectionTransfer(xcb_connection_t* connection) : connection_(connection) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window_ = xcb_generate_id(connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        clipboard_ = atomNamed(connection, "CLIPBOARD");
        property_ = atomNamed(connection, "RADIXMILL_PASTE");
        incremental_ = atomNamed(connection, "INCR");
        silence_.setSingleShot(true);
        silence_.setInterval(OwnerSilenceMs);
        QObject::connect(&silence_, &QTimer::timeout, &loop_, [this] { end(Outcome::BrokeOff); });
        nextSlice_.setSingleShot(true);
        QObject::connect(&nextSlice_, &QTimer::timeout, &loop_, [this] { readSlice(); });
        qApp->installNativeEventFilter(this);
    }
    ~SelectionTransfer() override {
        qApp->removeNativeEventFilter(this);
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
    SelectionTransfer(const SelectionTransfer&) = delete;
    SelectionTransfer& operator=(const SelectionTransfer&) = delete;

    // Converts the clipboard to `target` (UTF8_STRING or STRING) with events
    // running meanwhile; the text is taken() when the outcome is Whole. The
    // window closing in the meantime breaks the transfer off.
    Outcome fetch(xcb_atom_t target) {
        outcome_ = Outcome::Pending;
        text_.clear();
        bytes_ = 0;
        decode_ = QStringDecoder(target == XCB_ATOM_STRING ? QStringConverter::Latin1
                                                           : QStringConverter::Utf8);
        xcb_convert_selection(connection_, window_, clipboard_, target, property_,
                              XCB_CURRENT_TIME);
        xcb_flush(connection_);
        silence_.start();
        loop_.exec();
        silence_.stop();
        nextSlice_.stop();
        return outcome_ == Outcome::Pending ? Outcome::BrokeOff : outcome_;
    }
    QString taken() { return std::move(text_); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
        case XCB_SELECTION_NOTIFY: {
            const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
            if (notify->requestor != window_)
                return false;
            if (notify->property == XCB_ATOM_NONE)
                end(Outcome::NoSuchForm);
            else
                startPiece(true);
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            if (change->window != window_ || change->atom != property_)
                return false;
            if (piecewise_ && change->state == XCB_PROPERTY_NEW_VALUE)
                startPiece(false);
            return true;
        }
        default:
            return false;
        }
    }

  private:
    void end(Outcome outcome) {
        outcome_ = outcome;
        loop_.exit();
    }

    // The property holds the whole text, the mark of a transfer in pieces
    // (the first time), or the next piece.
    void startPiece(bool first) {
        first_ = first;
        offset_ = 0;
        pieceBytes_ = 0;
        silence_.start();
        readSlice();
    }

    void readSlice() {
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            connection_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset_, SliceUnits);
        const Owned<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
        if (!reply)
            return end(Outcome::BrokeOff);
        if (first_ && reply->type == incremental_) {
            // Deleting the mark asks the owner for the first piece.
            piecewise_ = true;
            xcb_delete_property(connection_, window_, property_);
            xcb_flush(connection_);
            return;
        }
        const int length = xcb_get_property_value_length(reply.get());
        bytes_ += length;
        pieceBytes_ += length;
        if (bytes_ > ListFileLimit) {
            std::fprintf(stderr, "Radixmill: the clipboard holds more than a number list can "
                                 "take (2 GiB); nothing was pasted\n");
            return end(Outcome::BrokeOff);
        }
        if (offset_ == 0 && !piecewise_)
            text_.reserve(length + reply->bytes_after); // one allocation for all of it
        text_ += decode_(
            QByteArrayView(static_cast<const char*>(xcb_get_property_value(reply.get())), length));
        if (reply->bytes_after > 0) {
            offset_ += static_cast<uint32_t>(length) / 4;
            nextSlice_.start(0); // the rest after the window's waiting events
            return;
        }
        // Deleting the property tells a piecewise owner to put the next piece.
        xcb_delete_property(connection_, window_, property_);
        xcb_flush(connection_);
        if (!piecewise_ || pieceBytes_ == 0)
            end(Outcome::Whole);
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, property_ = 0, incremental_ = 0;
    bool piecewise_ = false, first_ = false;
    uint32_t offset_ = 0;
    qint64 bytes_ = 0, pieceBytes_ = 0;
    Outcome outcome_ = Outcome::Pending;
    QStringDecoder decode_;
    QString text_;
    QEventLoop loop_;
    QTimer silence_, nextSlice_;
};

} // namespace

std::optional<QString> ReadX11ClipboardText() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    // What the program copied itself is at hand without the X server.
    if (QGuiApplication::clipboard()->ownsClipboard())
        return QGuiApplication::clipboard()->text();
    xcb_connection_t* connection = x11->connection();
    SelectionTransfer transfer(connection);
    switch (transfer.fetch(atomNamed(connection, "UTF8_STRING"))) {
    case SelectionTransfer::Outcome::Whole:
        return transfer.taken();
    case SelectionTransfer::Outcome::NoSuchForm: // an older owner: Latin-1 text
        if (transfer.fetch(XCB_ATOM_STRING) == SelectionTransfer::Outcome::Whole)
            return transfer.taken();
        return QString();
    default:
        return QString();
    }
}

} // namespace radixmill
