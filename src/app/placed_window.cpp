// SPDX-License-Identifier: MIT
#include "app/placed_window.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace radixmill {

namespace {

// The window's frame as the window system reports it now; none while it has
// no platform window or while the frame is still being built.
QMargins CurrentFrame(const QWidget& window) {
    // The platform window is asked each time: the widget keeps the frame it
    // saw at the window's first move or resize, which can come before the
    // window manager has framed it.
    const QWindow* handle = window.windowHandle();
    if (!handle)
        return {};
    const QMargins frame = handle->frameMargins();
    // While a window manager builds the frame it can be smaller than the
    // window for a moment: that is no frame yet.
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return {};
    return frame;
}

} // namespace

double PlacedWindow::widthTwips() const {
    const QMargins frame = CurrentFrame(widget_);
    return twips_.fromPixels(widget_.width() + frame.left() + frame.right());
}

double PlacedWindow::heightTwips() const {
    const QMargins frame = CurrentFrame(widget_);
    return twips_.fromPixels(widget_.height() + frame.top() + frame.bottom());
}

// The client area is placed, the frame's corner being given: the widget's
// own move() would add the frame it remembers, which may be out of date.
void PlacedWindow::setLeftTwips(double left) {
    const QRect client = widget_.geometry();
    widget_.setGeometry(QRect(
        QPoint(twips_.toPixels(left) + CurrentFrame(widget_).left(), client.y()), client.size()));
}

void PlacedWindow::setTopTwips(double top) {
    const QRect client = widget_.geometry();
    widget_.setGeometry(QRect(
        QPoint(client.x(), twips_.toPixels(top) + CurrentFrame(widget_).top()), client.size()));
}

namespace {

// How long after its first expose a window may still get its frame. Window
// managers frame a window before they map it; this covers one that reports
// the frame's size a little late.
constexpr int FrameGraceMilliseconds = 500;

// Centres a shown window once more when its frame arrives. A window manager
// frames a window as it maps it and usually leaves the client area where it
// was, so the widget sees no move or resize; its platform window is moved,
// resized and exposed, and the frame is checked then and once more shortly
// after the first expose. The window is centred again at most once, and only
// if nobody has placed it elsewhere in the meantime.
class RecenterWhenFramed : public QObject {
  public:
    RecenterWhenFramed(QWidget& window, Twips twips, double screenWidth, double screenHeight)
        : QObject(&window), window_(window), twips_(twips), screenWidth_(screenWidth),
          screenHeight_(screenHeight), centredFrame_(CurrentFrame(window)),
          centredClient_(window.geometry()) {
        window.installEventFilter(this);
        watchPlatformWindow();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            watchPlatformWindow(); // it may have been made anew since
            check();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            check();
            break;
        case QEvent::Expose:
            check();
            if (watched == window_.windowHandle() && !graceStarted_) {
                graceStarted_ = true;
                QTimer::singleShot(FrameGraceMilliseconds, this, [this] {
                    check();
                    deleteLater(); // a frame that came later is the user's business
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void watchPlatformWindow() {
        if (QWindow* handle = window_.windowHandle())
            handle->installEventFilter(this);
    }

    void check() {
        if (done_ || !window_.isVisible())
            return;
        const QMargins frame = CurrentFrame(window_);
        // While it is mapped the window may pass through other sizes for a
        // moment; only its own size with a new frame counts.
        if (frame == centredFrame_ || window_.geometry().size() != centredClient_.size())
            return;
        done_ = true;
        // A frame keeps either the client area or the outer corner where the
        // window was put; anything else means the user or the window manager
        // has placed it, and that placement stays.
        const QPoint client = window_.geometry().topLeft();
        const QPoint corner = client - QPoint(frame.left(), frame.top());
        const QPoint centredCorner =
            centredClient_.topLeft() - QPoint(centredFrame_.left(), centredFrame_.top());
        if (client == centredClient_.topLeft() || corner == centredCorner) {
            PlacedWindow placed(window_, twips_);
            CenterForm(placed, screenWidth_, screenHeight_);
        }
    }

    QWidget& window_;
    Twips twips_;
    double screenWidth_, screenHeight_;
    QMargins centredFrame_;
    QRect centredClient_;
    bool done_ = false;
    bool graceStarted_ = false;
};

} // namespace

void CenterOnScreen(QWidget& window, Twips twips, double screenWidthTwips,
                    double screenHeightTwips) {
    // The platform window exists from here on; where the platform knows the
    // frame before the window is shown, it counts already.
    window.winId();
    PlacedWindow placed(window, twips);
    CenterForm(placed, screenWidthTwips, screenHeightTwips);
    new RecenterWhenFramed(window, twips, screenWidthTwips, screenHeightTwips);
}

} // namespace radixmill
