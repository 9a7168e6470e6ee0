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

} // namespace radixmill
