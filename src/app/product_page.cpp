#include "app/product_page.h"

#include <cmath>
#include <QDesktopServices>
#include <QTime>
#include <random>

namespace radixmill {

int OpenProductPageAtRandom(int secondsSinceMidnight, RandomSource& random, UrlOpener& opener) {
    random.seed(static_cast<unsigned>(secondsSinceMidnight));
    const int n = static_cast<int>(std::floor(random.next() * 100)) + 1;
    if (n == 7)
        opener.open(ProductPageUrl);
    return n;
}

void StandardRandomSource::seed(unsigned value) {
    state_ = value;
}

double StandardRandomSource::next() {
    std::mt19937_64 engine(state_);
    state_ = engine();
    return std::generate_canonical<double, 53>(engine);
}

void DesktopUrlOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

int SecondsSinceMidnight() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

} // namespace radixmill
