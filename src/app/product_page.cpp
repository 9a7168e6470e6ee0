// SPDX-License-Identifier: MIT
#include "app/product_page.h"

#include "app/program_folders.h"

#include <cmath>
#include <QDesktopServices>
#include <QTime>
#include <random>

namespace radixmill {

// The build option wins when it is set; an empty one falls back to the local documentation, which
// is itself an empty URL when README.html is nowhere.
QUrl ProductPageUrl(const ProgramFolders& folders) {
    const QString configured = QStringLiteral(RADIXMILL_PRODUCT_PAGE);
    return configured.isEmpty() ? folders.documentation() : QUrl(configured);
}

int OpenProductPageAtRandom(int secondsSinceMidnight, RandomSource& random, UrlOpener& opener,
                            const QUrl& page) {
    random.seed(static_cast<unsigned>(secondsSinceMidnight));
    // next() lies in [0, 1), so the floor of a hundred times it is 0 to 99 and n is 1 to 100; a
    // draw of 0.0642 gives 6, so n is 7.
    const int n = static_cast<int>(std::floor(random.next() * 100)) + 1;
    if (n == 7 && !page.isEmpty())
        opener.open(page);
    return n;
}

void StandardRandomSource::seed(unsigned value) {
    state_ = value;
}

double StandardRandomSource::next() {
    // A fresh engine is seeded from the state each call, so one seed always yields the same
    // sequence of draws.
    std::mt19937_64 engine(state_);
    state_ = engine();
    return std::generate_canonical<double, 53>(engine);
}

void DesktopUrlOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

int SecondsSinceMidnight() {
    // Integer division drops the milliseconds, giving 0 to 86399.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

} // namespace radixmill
