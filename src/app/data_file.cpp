// SPDX-License-Identifier: MIT
#include "app/data_file.h"

#include "core/quoting.h"
#include "files/file_primitives.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <sys/stat.h>
#include <unistd.h>

namespace radixmill {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a file with this status is not taken; empty when it is.
QString refusalOf(const struct stat& status, qint64 maxBytes) {
    // Anything but a regular file, such as a pipe, a device or a folder, is refused with the
    // reason NotARegularFile gives for its mode.
    if (!S_ISREG(status.st_mode))
        return QString::fromLatin1(NotARegularFile(status.st_mode));
    // Only files owned by the effective user or by root (uid 0) are taken.
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        return QStringLiteral("owned by another user");
    if (status.st_size > maxBytes)
        return QStringLiteral("larger than %1 bytes").arg(maxBytes);
    return {};
}

// Closes the descriptor when it goes out of scope, so every early return in ReadDataFile closes
// the file. Copying is deleted, so the descriptor is closed only once.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Reads the file to its end, or to one byte past `limit` (a file that
// grew past it since its size was looked at).
std::optional<QByteArray> readAtMost(int fd, qint64 expected, qint64 limit, int& error) {
    // The buffer starts one byte past the smaller of the expected size and the limit. With
    // expected 100 and limit 1000 it holds 101 bytes, so a file that still has 100 bytes reads to
    // end of file without growing the buffer.
    QByteArray bytes(std::min(expected, limit) + 1, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // A full buffer is doubled, capped at limit + 1. A file that grew to 101 bytes gets a
        // buffer of min(202, 1001). Once 1001 bytes are in, the buffer is not grown and the loop
        // ends, and the caller sees more than the limit.
        if (total == bytes.size() && total <= limit)
            bytes.resize(std::min(2 * total, limit + 1));
        if (total == bytes.size())
            break;
        const ssize_t got =
            ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        // A read interrupted by a signal is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            return std::nullopt;
        }
        if (got == 0)
            break;
        total += got;
    }
    // The buffer is trimmed to the bytes actually read.
    bytes.truncate(total);
    return bytes;
}

// Why a picture announcing this size is not decoded.
QString sizeProblem(QImageReader& reader, QSize announced, int maxSide) {
    // An invalid size means either the decoder cannot tell the size without decoding, or the bytes
    // are not a picture at all.
    if (!announced.isValid())
        return reader.canRead() ? QStringLiteral("a picture whose size cannot be read before "
                                                 "it is decoded")
                                : QStringLiteral("not a picture");
    if (announced.isEmpty())
        return QStringLiteral("a picture without pixels");
    return QStringLiteral("a picture of %1 x %2 pixels, more than %3 x %3")
        .arg(announced.width())
        .arg(announced.height())
        .arg(maxSide);
}

} // namespace

// The path is quoted for the locale's charset, and the reason is passed through VisibleText before
// it is printed.
void SayIgnored(const QString& path, const QString& reason) {
    std::fprintf(stderr, "radixmill: %s: %s; ignored\n",
                 QuotedName(QFile::encodeName(path), LocaleCharset()).constData(),
                 VisibleText(reason).toLocal8Bit().constData());
}

std::optional<QByteArray> ReadDataFile(const QString& path, qint64 maxBytes) {
    const QByteArray native = QFile::encodeName(path);
    struct stat seen {};
    // stat follows symbolic links, so a link is judged by the file it points to.
    if (::stat(native.constData(), &seen) != 0) {
        // Missing, or its folder is: no news.
        if (errno != ENOENT && errno != ENOTDIR)
            SayIgnored(path, systemReason(errno));
        return std::nullopt;
    }
    // Refused before it is opened, and once more after: it may have been
    // swapped meanwhile.
    QString refusal = refusalOf(seen, maxBytes);
    if (!refusal.isEmpty()) {
        SayIgnored(path, refusal);
        return std::nullopt;
    }
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer. O_NOCTTY keeps a
    // terminal from becoming the controlling terminal.
    const int fd = Retried(
        [&] { return ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) {
        SayIgnored(path, systemReason(errno));
        return std::nullopt;
    }
    const Descriptor file(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        SayIgnored(path, systemReason(errno));
        return std::nullopt;
    }
    refusal = refusalOf(opened, maxBytes);
    // The same device and inode as stat saw proves that the file opened is the one that was
    // checked.
    if (refusal.isEmpty() && (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino))
        refusal = QStringLiteral("replaced while it was opened");
    int error = 0;
    std::optional<QByteArray> bytes;
    if (refusal.isEmpty() && !(bytes = readAtMost(fd, opened.st_size, maxBytes, error)))
        refusal = systemReason(error);
    // The one byte readAtMost reads past the limit shows up here as a refusal.
    if (refusal.isEmpty() && bytes->size() > maxBytes)
        refusal = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    if (!refusal.isEmpty()) {
        SayIgnored(path, refusal);
        return std::nullopt;
    }
    return bytes;
}

std::optional<QImage> DecodePicture(const QByteArray& bytes, const char* format,
                                    const PictureBounds& bounds, QString& problem) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Room for the largest picture allowed, in 32-bit pixels, and no more.
    const qint64 pictureBytes = qint64(bounds.maxSide) * bounds.maxSide * 4;
    // setAllocationLimit takes megabytes. For a maxSide of 256: 256 × 256 × 4 = 262144 bytes,
    // which shifts to 0, plus 1 gives 1 MB.
    reader.setAllocationLimit(static_cast<int>((pictureBytes >> 20) + 1));
    const auto fits = [&](QSize size) {
        return size.isValid() && !size.isEmpty() && size.width() <= bounds.maxSide &&
               size.height() <= bounds.maxSide;
    };
    // The size in the header is known before a pixel is decoded; a decoder
    // that cannot tell it is not trusted with the file.
    const QSize announced = reader.size();
    if (!fits(announced)) {
        problem = sizeProblem(reader, announced, bounds.maxSide);
        return std::nullopt;
    }
    QImage image = reader.read();
    // The decoded size is checked again, because it may differ from what the header announced.
    if (image.isNull() || !fits(image.size())) {
        problem = image.isNull()
                      ? QStringLiteral("not a readable picture (%1)").arg(reader.errorString())
                      : QStringLiteral("a picture larger than its header said");
        return std::nullopt;
    }
    return image;
}

std::optional<QImage> ReadPictureFile(const QString& path, const PictureBounds& bounds) {
    const std::optional<QByteArray> bytes = ReadDataFile(path, bounds.maxFileBytes);
    if (!bytes)
        return std::nullopt;
    QString problem;
    // An empty format lets the reader choose the decoder from the bytes.
    std::optional<QImage> image = DecodePicture(*bytes, "", bounds, problem);
    if (!image)
        SayIgnored(path, problem);
    return image;
}

} // namespace radixmill
