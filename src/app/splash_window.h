// SPDX-License-Identifier: MIT
// The optional start-up picture: the first file in the Splash folder beside
// the program, shown for four seconds before the main window, with a check
// box that switches it off for later starts.
#pragma once

#include "app/twips.h"
#include "settings/settings_store.h"

#include <exception>
#include <memory>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace radixmill {

inline const QString ShowAgainKey = QStringLiteral("ShowAgain");

// Holds the caller for a number of seconds of elapsed time while window
// events go on running.
class Waiter {
  public:
    virtual ~Waiter() = default;
    virtual void waitSeconds(double seconds) = 0;
};

class EventLoopWaiter : public Waiter {
  public:
    void waitSeconds(double seconds) override;
};

class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    SplashWindow(SettingsStore& settings, Twips twips);

    // Sizes the window around a picture of the given size (twips).
    void arrange(const QPixmap& picture, double pictureWidthTwips, double pictureHeightTwips);

    QLabel* image() const { return image_; }
    QCheckBox* hideNextTime() const { return check_; }
    // The four frame lines, in twips: (x1, y1, x2, y2) each.
    struct Line {
        double x1, y1, x2, y2;
    };
    const Line* lines() const { return lines_; }
    // The first failure to keep a click of the check box, if any: start-up
    // stops on it once the picture's time is up.
    std::exception_ptr writeFailure() const { return writeFailure_; }

  private:
    SettingsStore& settings_;
    Twips twips_;
    QLabel* image_;
    QCheckBox* check_;
    QWidget* frame_; // the four lines, drawn over the picture
    Line lines_[4] = {};
    std::exception_ptr writeFailure_;
};

struct SplashContext {
    QString programFolder;
    SettingsStore& settings;
    Waiter& waiter;
    Twips twips;
    double screenWidthTwips, screenHeightTwips;
};

// Shows the picture window when it is switched on and a picture is there;
// returns once it has been up for its hold time and hidden again (at once
// otherwise). The window is handed back so it lives as long as the program.
std::unique_ptr<SplashWindow> SplashShow(const SplashContext& context);

} // namespace radixmill
