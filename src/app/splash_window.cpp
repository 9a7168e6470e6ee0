// SPDX-License-Identifier: MIT
#include "app/splash_window.h"

#include "app/data_file.h"
#include "app/placed_window.h"
#include "core/platform.h"
#include "core/pointer.h"
#include "input/file_exists.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace radixmill {

void EventLoopWaiter::waitSeconds(double seconds) {
    // Elapsed time, not the clock: a change of day does not lengthen it.
    QElapsedTimer elapsed;
    elapsed.start();
    const auto total = static_cast<qint64>(seconds * 1000);
    while (elapsed.elapsed() < total) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(total - elapsed.elapsed()), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

namespace {

constexpr double CheckLeft = 120, CheckWidth = 4215, CheckHeight = 375;

// Larger than any screen it is shown on, and small enough to decode at once.
constexpr PictureBounds SplashBounds{64 << 20, 4096};

// The thin frame: four lines in the window-text colour, above the picture
// and the check box, letting every click through to them.
class FrameLines : public QWidget {
  public:
    FrameLines(QWidget* parent, const SplashWindow::Line* lines, Twips twips)
        : QWidget(parent), lines_(lines), twips_(twips) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        for (int i = 0; i < 4; ++i)
            painter.drawLine(twips_.toPixels(lines_[i].x1), twips_.toPixels(lines_[i].y1),
                             twips_.toPixels(lines_[i].x2), twips_.toPixels(lines_[i].y2));
    }

  private:
    const SplashWindow::Line* lines_;
    Twips twips_;
};

} // namespace

SplashWindow::SplashWindow(SettingsStore& settings, Twips twips)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Window), settings_(settings), twips_(twips),
      image_(new QLabel(this)),
      check_(new QCheckBox(QStringLiteral("Hide this at next startup"), this)),
      frame_(new FrameLines(this, lines_, twips)) {
    setObjectName(QStringLiteral("Splash"));
    image_->setObjectName(QStringLiteral("Image1"));
    check_->setObjectName(QStringLiteral("Check1"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // A check box fills with the button colour of its style; this one is
    // white like the window behind it.
    check_->setBackgroundRole(QPalette::Window);
    check_->setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(true);
    check_->setFont(font);
    // Each click is kept at once; the new value counts from the next start.
    connect(check_, &QCheckBox::toggled, this, [this](bool ticked) {
        try {
            WriteSetting(settings_, ShowAgainKey,
                         ticked ? QStringLiteral("1") : QStringLiteral("0"));
        } catch (...) {
            if (!writeFailure_)
                writeFailure_ = std::current_exception();
        }
    });
    resize(twips_.toPixels(4560), twips_.toPixels(3030));
}

void SplashWindow::arrange(const QPixmap& picture, double wp, double hp) {
    const double width = wp, height = hp + 300;
    image_->setPixmap(picture);
    image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image_->setGeometry(0, 0, twips_.toPixels(wp), twips_.toPixels(height));
    setFixedSize(twips_.toPixels(width), twips_.toPixels(height));
    check_->setGeometry(twips_.rect(CheckLeft, height - CheckHeight - 20, CheckWidth, CheckHeight));
    lines_[0] = {0, 0, 0, 10000};
    lines_[1] = {0, 0, 10000, 0};
    lines_[2] = {width - 10, 0, width - 10, 10000};
    lines_[3] = {0, height - 10, 10000, height - 10};
    frame_->setGeometry(rect());
    frame_->raise();
    frame_->update();
}

std::unique_ptr<SplashWindow> SplashShow(const SplashContext& context) {
    // The picture is looked for first: without one the settings file, which
    // may hold a list of millions of numbers, is not read for the answer.
    const QDir folder(QDir(context.programFolder).filePath(QStringLiteral("Splash")));
    const QStringList files = folder.entryList(QDir::Files, QDir::Unsorted);
    if (files.isEmpty())
        return nullptr;
    bool isNumber = false;
    const double showAgain = ReadSetting(context.settings, ShowAgainKey, QStringLiteral("0"))
                                 .trimmed()
                                 .toDouble(&isNumber);
    // Only "0" and "1" are ever written; anything else counts as "0".
    if (isNumber && showAgain != 0)
        return nullptr;
    const QString path = folder.filePath(files.first());
    if (!FileExists(path))
        return nullptr;
    // A first file that is no readable picture skips the window.
    const std::optional<QImage> read = ReadPictureFile(path, SplashBounds);
    if (!read)
        return nullptr;
    const QImage& picture = *read;

    auto window = std::make_unique<SplashWindow>(context.settings, context.twips);
    window->setWindowTitle(ApplicationTitle);
    window->arrange(QPixmap::fromImage(picture), context.twips.fromPixels(picture.width()),
                    context.twips.fromPixels(picture.height()));
    window->show();
    PlacedWindow placed(*window, context.twips);
    CenterForm(placed, context.screenWidthTwips, context.screenHeightTwips);
    context.waiter.waitSeconds(4);
    window->hide();
    // A click that could not be kept stops start-up, now that the event
    // loop of the wait has been left.
    if (window->writeFailure())
        std::rethrow_exception(window->writeFailure());
    return window;
}

} // namespace radixmill
