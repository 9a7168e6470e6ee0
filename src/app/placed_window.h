// A widget placed in twips by its outer frame, for CenterForm.
#pragma once

#include "app/twips.h"
#include "core/pointer.h"

#include <QWidget>

namespace radixmill {

class PlacedWindow : public PlaceableWindow {
  public:
    PlacedWindow(QWidget& widget, Twips twips) : widget_(widget), twips_(twips) {}
    double widthTwips() const override {
        return twips_.fromPixels(widget_.frameGeometry().width());
    }
    double heightTwips() const override {
        return twips_.fromPixels(widget_.frameGeometry().height());
    }
    void setLeftTwips(double left) override { widget_.move(twips_.toPixels(left), widget_.y()); }
    void setTopTwips(double top) override { widget_.move(widget_.x(), twips_.toPixels(top)); }

  private:
    QWidget& widget_;
    Twips twips_;
};

// Centres a top-level window on the screen by its outer size. A window
// manager gives the window its frame only once it is shown, so until then
// the outer size may be the bare client size: the window is centred now on
// what is known, and once more when its outer size first changes after it
// has been shown (the frame has arrived).
void CenterOnScreen(QWidget& window, Twips twips, double screenWidthTwips,
                    double screenHeightTwips);

} // namespace radixmill
