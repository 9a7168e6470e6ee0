// SPDX-License-Identifier: MIT
#include "app/cursor_file.h"

#include "app/data_file.h"

#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace radixmill {

namespace {

// A pointer picture larger than this is no pointer: the display server may
// refuse it and end the connection.
constexpr PictureBounds CursorBounds{1 << 20, 256};

quint16 read16(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 read32(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// The first picture of a cursor file, decoded; nothing, with the reason,
// when there is none or it is too large.
std::optional<QImage> firstPicture(QByteArray data, QString& problem) {
    // Header: reserved, type (2 = cursor), count; then 16-byte entries.
    constexpr int HeaderSize = 6, EntrySize = 16;
    problem = QStringLiteral("not a cursor file");
    if (data.size() < HeaderSize + EntrySize || read16(data, 0) != 0 || read16(data, 2) != 2 ||
        read16(data, 4) == 0)
        return std::nullopt;
    const quint32 size = read32(data, HeaderSize + 8);
    const quint32 offset = read32(data, HeaderSize + 12);
    if (offset >= static_cast<quint32>(data.size()) || size > data.size() - offset)
        return std::nullopt;
    const QByteArray picture = data.mid(static_cast<int>(offset), static_cast<int>(size));
    if (picture.startsWith("\x89PNG"))
        return DecodePicture(picture, "PNG", CursorBounds, problem);
    // A bitmap: its own header holds its width and twice its height (the
    // colours and the mask stacked).
    constexpr int BitmapHeaderSize = 40;
    if (picture.size() < BitmapHeaderSize)
        return std::nullopt;
    const auto width = static_cast<qint32>(read32(picture, 4));
    const auto height = static_cast<qint32>(read32(picture, 8)) / 2;
    if (width <= 0 || height <= 0 || width > CursorBounds.maxSide ||
        height > CursorBounds.maxSide) {
        problem = QStringLiteral("a pointer of %1 x %2 pixels, more than %3 x %3")
                      .arg(width)
                      .arg(height)
                      .arg(CursorBounds.maxSide);
        return std::nullopt;
    }
    // A cursor is an icon file whose entries carry a hot spot where an icon
    // keeps planes and bit depth: rewrite those and let the icon reader
    // decode the bitmap.
    qToLittleEndian<quint16>(1, data.data() + 2);
    qToLittleEndian<quint16>(1, data.data() + HeaderSize + 4);
    qToLittleEndian<quint16>(read16(picture, 14), data.data() + HeaderSize + 6);
    qToLittleEndian<quint16>(1, data.data() + 4); // only the first picture
    return DecodePicture(data, "ICO", CursorBounds, problem);
}

} // namespace

std::optional<QCursor> LoadCursorFile(const QString& path) {
    const std::optional<QByteArray> data = ReadDataFile(path, CursorBounds.maxFileBytes);
    if (!data)
        return std::nullopt;
    QString problem;
    const std::optional<QImage> image = firstPicture(*data, problem);
    if (!image) {
        SayIgnored(path, problem);
        return std::nullopt;
    }
    // The first entry's hot spot, from the file as it was read.
    return QCursor(QPixmap::fromImage(*image), read16(*data, 6 + 4), read16(*data, 6 + 6));
}

} // namespace radixmill
