#include "output/output_file.h"

#include <cerrno>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace radixmill {

namespace {

// A name of one of the process's own open files (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1) stands for that stream, whatever it is open on.
bool namesAnOpenStream(const QFileInfo& info) {
    const QString prefix = QStringLiteral("/proc/");
    return (info.isSymLink() && info.symLinkTarget().startsWith(prefix)) ||
           QFileInfo(info.absolutePath()).canonicalFilePath().startsWith(prefix);
}

} // namespace

OutputFile::OutputFile(const QString& path) {
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    const QFileInfo info(path);
    if (namesAnOpenStream(info) || (info.exists() && !info.isFile() && !info.isDir())) {
        file_ = std::make_unique<QFile>(path);
        mode |= QIODevice::ExistingOnly;
        // A stream open on a regular file keeps what a shell's ">>" put
        // there; a device or a pipe has nothing to keep.
        if (info.isFile())
            mode |= QIODevice::Append;
    } else {
        auto save = std::make_unique<QSaveFile>(path);
        // Where the folder cannot take a temporary file, an existing file
        // is written in place rather than not at all.
        save->setDirectWriteFallback(true);
        file_ = std::move(save);
    }
    errno = 0;
    if (!file_->open(mode))
        fail(errno);
}

OutputFile::~OutputFile() {
    if (auto* save = dynamic_cast<QSaveFile*>(file_.get()); save && save->isOpen())
        save->cancelWriting();
}

void OutputFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        // A short write is tried again: the next attempt names the reason.
        errno = 0;
        const qint64 written = file_->write(data, left);
        if (written <= 0)
            fail(errno);
        data += written;
        left -= written;
    }
}

void OutputFile::commit() {
    errno = 0;
    if (auto* save = dynamic_cast<QSaveFile*>(file_.get())) {
        if (!save->commit())
            fail(errno);
        return;
    }
    file_->close();
    if (file_->error() != QFileDevice::NoError)
        fail(errno);
}

void OutputFile::fail(int error) const {
    // The toolkit's reason where it kept one, the system's otherwise.
    QString reason = file_->errorString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && error != 0)
        reason = QString::fromLocal8Bit(std::strerror(error));
    throw std::runtime_error(reason.toStdString());
}

} // namespace radixmill
