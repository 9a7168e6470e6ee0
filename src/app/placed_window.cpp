#include "app/placed_window.h"

#include <QEvent>

namespace radixmill {

namespace {

class RecenterWhenFramed : public QObject {
  public:
    RecenterWhenFramed(QWidget& window, Twips twips, double screenWidth, double screenHeight)
        : QObject(&window), window_(window), twips_(twips), screenWidth_(screenWidth),
          screenHeight_(screenHeight), centredOn_(window.frameGeometry().size()) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
            window_.isVisible() && window_.frameGeometry().size() != centredOn_) {
            window_.removeEventFilter(this);
            PlacedWindow placed(window_, twips_);
            CenterForm(placed, screenWidth_, screenHeight_);
            deleteLater();
        }
        return false;
    }

  private:
    QWidget& window_;
    Twips twips_;
    double screenWidth_, screenHeight_;
    QSize centredOn_;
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
