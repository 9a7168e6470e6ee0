// SPDX-License-Identifier: MIT
// A widget placed in twips by its outer frame, for CenterForm.
#pragma once

#include "app/twips.h"
#include "core/pointer.h"

#include <QWidget>

namespace radixmill {

// Measures and places a top-level widget by its outer frame as the window
// system knows it at this moment.
class PlacedWindow : public PlaceableWindow {
  public:
    PlacedWindow(QWidget& widget, Twips twips) : widget_(widget), twips_(twips) {}
    double widthTwips() const override;
    double heightTwips() const override;
    void setLeftTwips(double left) override;
    void setTopTwips(double top) override;

  private:
    QWidget& widget_;
    Twips twips_;
};

// Centres a top-level window on the screen by its outer size. A window
// manager gives the window its frame only once it is shown, so until then
// the outer size may be the bare client size: the window is centred now on
// what is known, and once more when the frame arrives (see the source).
void CenterOnScreen(QWidget& window, Twips twips, double screenWidthTwips,
                    double screenHeightTwips);

} // namespace radixmill
