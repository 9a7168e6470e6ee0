// SPDX-License-Identifier: MIT
// Small file helpers for tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace radixmill::testing {

// Writes the bytes to the path, creating its folder first.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The file's bytes, or "<missing>".
inline QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A usable copy of the character device /dev/NAME (major 1) in `folder`,
// so a faulty save cannot harm the real one. Where no usable copy can be
// made: the real device for a user who could not replace it anyway, and
// the empty text for root (the caller skips).
inline QString deviceCopy(const QString& folder, const char* name, unsigned minor) {
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
    const QByteArray native = QFile::encodeName(path);
    if (mknod(native.constData(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
        // A folder on a file system mounted "nodev" holds the node but
        // cannot open it.
        if (const int fd = ::open(native.constData(), O_WRONLY); fd >= 0) {
            ::close(fd);
            return path;
        }
        ::unlink(native.constData());
    }
    return geteuid() == 0 ? QString() : QStringLiteral("/dev/") + QString::fromLatin1(name);
}

} // namespace radixmill::testing
