// SPDX-License-Identifier: MIT
#include "app/skin_pictures.h"

#include "app/data_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QBuffer>
#include <QImage>
#include <sys/mman.h>
#include <unistd.h>

namespace radixmill {

namespace {

// A skin's picture is at most this large, and all of them together take at
// most SkinPicturesBudget bytes of pixels.
constexpr PictureBounds SkinPictureBounds{16 << 20, 2048};
constexpr qint64 SkinPicturesBudget = qint64(64) << 20;

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Qt's scanner turns a backslash with up to six hex digits into the 16-bit
// character they make before it reads a style sheet; the same is done here,
// and then every backslash left goes.
QString withoutEscapes(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype digits = 0;
        while (text[i] == u'\\' && digits < 6 && i + 1 + digits < text.size() &&
               isHexDigit(text[i + 1 + digits]))
            ++digits;
        bool ok = false;
        const ushort code =
            digits > 0 ? QStringView(text).sliced(i + 1, digits).toUShort(&ok, 16) : 0;
        if (ok) {
            out += QChar(code);
            i += 1 + digits;
        } else {
            out += text[i++];
        }
    }
    return out.remove(u'\\');
}

// Where the argument of the url( ending at `from` ends, and what it says.
struct UrlArgument {
    QString text;
    qsizetype end; // past the closing parenthesis
};

UrlArgument urlArgument(const QString& text, qsizetype from) {
    qsizetype at = from;
    while (at < text.size() && text[at].isSpace())
        ++at;
    QString argument;
    if (at < text.size() && (text[at] == u'"' || text[at] == u'\'')) {
        const qsizetype close = text.indexOf(text[at], at + 1);
        const qsizetype stop = close < 0 ? text.size() : close;
        argument = text.sliced(at + 1, stop - at - 1);
        at = close < 0 ? text.size() : close + 1;
    }
    const qsizetype parenthesis = text.indexOf(u')', at);
    const qsizetype stop = parenthesis < 0 ? text.size() : parenthesis;
    if (argument.isNull())
        argument = text.sliced(at, stop - at).trimmed();
    return {argument, parenthesis < 0 ? text.size() : parenthesis + 1};
}

// A sealed file in memory holding `bytes`, named as Qt may open it; empty,
// with the reason, when none could be made.
QString memoryFile(const QByteArray& bytes, std::vector<int>& files, QString& problem) {
    const int fd = ::memfd_create("radixmill-skin-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        problem = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    files.push_back(fd);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            problem = QString::fromLocal8Bit(std::strerror(put < 0 ? errno : EIO));
            return {};
        }
        done += put;
    }
    // Nobody, this process included, changes it from now on.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

} // namespace

QString ReplaceStyleSheetUrls(const QString& styleSheet,
                              const std::function<QString(const QString&)>& replace) {
    const QString text = withoutEscapes(styleSheet);
    QString out;
    qsizetype at = 0;
    for (qsizetype found; (found = text.indexOf(u"url(", at, Qt::CaseInsensitive)) >= 0;) {
        out += QStringView(text).sliced(at, found - at);
        const UrlArgument argument = urlArgument(text, found + 4);
        const QString name = replace(argument.text);
        out += name.isEmpty() ? QStringLiteral("url()") : QStringLiteral("url(\"%1\")").arg(name);
        at = argument.end;
    }
    out += QStringView(text).sliced(at);
    return out;
}

SkinPictures::~SkinPictures() {
    for (const int fd : files_)
        ::close(fd);
}

QString SkinPictures::adopt(const QString& styleSheet, const QDir& folder) {
    return ReplaceStyleSheetUrls(styleSheet, [&](const QString& name) {
        return name.isEmpty() ? QString() : copyOf(QDir::cleanPath(folder.absoluteFilePath(name)));
    });
}

QString SkinPictures::copyOf(const QString& path) {
    if (const auto known = copies_.find(path); known != copies_.end())
        return known->second;
    QString& copy = copies_[path];
    const std::optional<QImage> image = ReadPictureFile(path, SkinPictureBounds);
    if (!image)
        return copy;
    if (decodedBytes_ + image->sizeInBytes() > SkinPicturesBudget) {
        SayIgnored(path, QStringLiteral("the skin's pictures would take more than %1 MiB")
                             .arg(SkinPicturesBudget >> 20));
        return copy;
    }
    decodedBytes_ += image->sizeInBytes();
    // Stored without compression: Qt reads it back at once.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QString problem = QStringLiteral("the picture could not be kept");
    if (image->save(&buffer, "PNG", 100))
        copy = memoryFile(png, files_, problem);
    if (copy.isEmpty())
        SayIgnored(path, problem);
    return copy;
}

} // namespace radixmill
