// SPDX-License-Identifier: MIT
#include "cli/progress_line.h"

#include <cstdio>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace radixmill {

// Returns true only when standard error and the output are both character devices with the same
// device number, or when the output is /dev/tty. A path is checked with stat, which follows links.
bool ProgressMixesWithOutput(const QByteArray& output) {
    struct stat error {
    }, out{};
    if (fstat(STDERR_FILENO, &error) != 0 || !S_ISCHR(error.st_mode))
        return false;
    const bool standard = output.isEmpty() || output == "-";
    if ((standard ? fstat(STDOUT_FILENO, &out) : ::stat(output.constData(), &out)) != 0 ||
        !S_ISCHR(out.st_mode))
        return false;
    // /dev/tty is whichever terminal the process has.
    return out.st_rdev == error.st_rdev || out.st_rdev == makedev(5, 0);
}

// start_ stays fixed, for the one-second delay before anything is shown, while stageStart_
// restarts with each stage.
ProgressLine::ProgressLine(bool wanted)
    : enabled_(wanted && isatty(STDERR_FILENO)), start_(Clock::now()), stageStart_(start_) {}

void ProgressLine::stage(const QString& what) {
    stage_ = what;
    stageStart_ = Clock::now();
}

void ProgressLine::update(std::uint64_t lines) {
    if (!enabled_)
        return;
    const auto now = Clock::now();
    // Nothing is drawn in the first second after construction, and after that at most once every
    // 200 ms.
    if (now - start_ < std::chrono::seconds(1) ||
        (shown_ && now - lastDrawn_ < std::chrono::milliseconds(200)))
        return;
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - stageStart_).count();
    // The rate counts from the current stage's start: 500000 lines after 2.0 s shows 250000
    // lines/s.
    const QString text = QStringLiteral("radixmill: %1 %2 lines, %3 lines/s")
                             .arg(stage_)
                             .arg(lines)
                             .arg(seconds > 0 ? static_cast<qint64>(lines / seconds) : 0);
    // Carriage return, the text, and the rest of the old line cleared.
    std::fprintf(stderr, "\r%s\033[K", text.toLocal8Bit().constData());
    std::fflush(stderr);
    shown_ = true;
}

// Writes nothing if the line was never drawn, so a short or quiet run leaves standard error
// untouched.
void ProgressLine::clear() {
    if (!shown_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

} // namespace radixmill
