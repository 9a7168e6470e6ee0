// SPDX-License-Identifier: MIT
#include "cli/output_stream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace radixmill {

OutputStream::OutputStream(const QByteArray& path, const StandardStreams& streams)
    : outputClosed_(streams.outputClosed) {
    // A quarter block of room beyond Block, so that rows appended past the threshold before
    // flushIfFull runs usually need no reallocation.
    buffer_.reserve(Block + (Block >> 2));
    if (path.isEmpty() || path == "-") {
        name_ = "standard output";
        // name_ is set before the throw.
        if (outputClosed_)
            throw std::runtime_error("closed");
        return;
    }
    name_ = path;
    file_ = std::make_unique<OutputFile>(path);
}

void OutputStream::flush() {
    if (buffer_.empty())
        return;
    if (file_)
        file_->write(QByteArrayView(buffer_.data(), static_cast<qsizetype>(buffer_.size())));
    else
        writeStandardOutput(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void OutputStream::finish() {
    flush();
    if (file_)
        file_->commit();
}

std::optional<FileIdentity> OutputStream::writtenInPlace() const {
    if (file_)
        return file_->writtenInPlace();
    // Standard output that was closed at start is held on the null device by HoldStandardStreams,
    // so it has no file identity.
    return outputClosed_ ? std::nullopt : RegularFileOn(STDOUT_FILENO);
}

void OutputStream::writeStandardOutput(const char* data, std::size_t size) {
    while (size > 0) {
        // Partial writes are looped over and EINTR is retried. EPIPE becomes BrokenPipe, and a
        // write of zero bytes is reported as EIO so the loop cannot spin.
        const ssize_t put = ::write(STDOUT_FILENO, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno == EPIPE)
            throw BrokenPipe();
        if (put <= 0)
            throw std::runtime_error(std::strerror(put < 0 ? errno : EIO));
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

} // namespace radixmill
