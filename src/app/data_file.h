// SPDX-License-Identifier: MIT
// The optional files of the program's folders (the hand pointer, the skin
// and its pictures, the start-up picture) are data, not trust: whoever could
// put a file there could put anything. Each is read only when it is a
// regular file of the user's or of root, without waiting on it (a named pipe
// or a device is refused before it is read), and within a bound of bytes; a
// picture is decoded only when its size, read from its header, is within a
// bound of pixels, and then with a bound on what the decoder may allocate.
// A file that fails any of this is left out with one line on standard
// error; a missing file is no news.
#pragma once

#include <optional>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace radixmill {

// Tells standard error that the file is left out, and why.
void SayIgnored(const QString& path, const QString& reason);

// The file's bytes; nothing when it is missing or was refused (and said so).
std::optional<QByteArray> ReadDataFile(const QString& path, qint64 maxBytes);

struct PictureBounds {
    qint64 maxFileBytes;
    int maxSide; // pixels, each of width and height
};

// Decodes a picture held in memory; nothing, with the reason in `problem`,
// when it is no picture or a larger one than the bounds allow. `format`
// names the decoder; empty: the one the bytes call for.
std::optional<QImage> DecodePicture(const QByteArray& bytes, const char* format,
                                    const PictureBounds& bounds, QString& problem);

// A picture file, read and decoded within the bounds (refusals said).
std::optional<QImage> ReadPictureFile(const QString& path, const PictureBounds& bounds);

} // namespace radixmill
