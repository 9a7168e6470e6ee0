// SPDX-License-Identifier: MIT
// On about one start in a hundred the program opens its product page in the
// user's web browser, without waiting for it. The page is a build option
// (RADIXMILL_PRODUCT_PAGE); by default it is the documentation installed on
// this machine, so nothing outside the machine is contacted.
#pragma once

#include <QUrl>

namespace radixmill {

class ProgramFolders;

// The page the build names, else the local documentation (empty when none).
QUrl ProductPageUrl(const ProgramFolders& folders);

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void seed(unsigned value) = 0;
    virtual double next() = 0; // uniform in [0, 1)
};

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0; // fire and forget
};

// Seeds the generator with the time of day, draws n from 1 to 100 and opens
// the page only when n is 7 (and there is a page). Returns n.
int OpenProductPageAtRandom(int secondsSinceMidnight, RandomSource& random, UrlOpener& opener,
                            const QUrl& page);

// A Mersenne Twister, and the desktop's browser.
class StandardRandomSource : public RandomSource {
  public:
    void seed(unsigned value) override;
    double next() override;

  private:
    unsigned long long state_ = 0;
};

class DesktopUrlOpener : public UrlOpener {
  public:
    void open(const QUrl& url) override;
};

int SecondsSinceMidnight();

} // namespace radixmill
