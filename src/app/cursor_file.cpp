// SPDX-License-Identifier: MIT
#include "app/cursor_file.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace radixmill {

namespace {

quint16 read16(const QByteArray& data, int at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 read32(const QByteArray& data, int at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace

std::optional<QCursor> LoadCursorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // Header: reserved, type (2 = cursor), count; then 16-byte entries.
    constexpr int HeaderSize = 6, EntrySize = 16;
    if (data.size() < HeaderSize + EntrySize || read16(data, 0) != 0 || read16(data, 2) != 2 ||
        read16(data, 4) == 0)
        return std::nullopt;
    const int hotX = read16(data, HeaderSize + 4);
    const int hotY = read16(data, HeaderSize + 6);
    const quint32 size = read32(data, HeaderSize + 8);
    const quint32 offset = read32(data, HeaderSize + 12);
    if (offset >= static_cast<quint32>(data.size()) || size > data.size() - offset)
        return std::nullopt;

    QImage image;
    const QByteArray picture = data.mid(static_cast<int>(offset), static_cast<int>(size));
    if (picture.startsWith("\x89PNG")) {
        image = QImage::fromData(picture, "PNG");
    } else if (picture.size() >= 16) {
        // A cursor is an icon file whose entries carry a hot spot where an
        // icon keeps planes and bit depth: rewrite those and let the icon
        // reader decode the bitmap.
        qToLittleEndian<quint16>(1, data.data() + 2);
        qToLittleEndian<quint16>(1, data.data() + HeaderSize + 4);
        qToLittleEndian<quint16>(read16(picture, 14), data.data() + HeaderSize + 6);
        qToLittleEndian<quint16>(1, data.data() + 4); // only the first picture
        image = QImage::fromData(data, "ICO");
    }
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace radixmill
