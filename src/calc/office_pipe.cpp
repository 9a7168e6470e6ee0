// SPDX-License-Identifier: MIT
#include "calc/office_pipe.h"

#include "output/spreadsheet.h"

#include <array>
#include <cerrno>
#include <rtl/bootstrap.hxx>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace radixmill::uno {

QString NewPipeName() {
    std::array<unsigned char, 16> bits{};
    std::size_t got = 0;
    while (got < bits.size()) {
        const ssize_t n = ::getrandom(bits.data() + got, bits.size() - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw SpreadsheetError("the system's random source cannot be read");
        got += static_cast<std::size_t>(n);
    }
    QString name = QStringLiteral("radixmill_");
    for (const unsigned char byte : bits)
        name += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    return name;
}

std::string PipeSocketPath(const QString& name) {
    // The office's own choice of folder: the first it may write to.
    std::string folder;
    if (::access("/tmp", W_OK) == 0) {
        folder = "/tmp";
    } else if (::access("/var/tmp", W_OK) == 0) {
        folder = "/var/tmp";
    } else {
        rtl::OUString configured;
        if (!rtl::Bootstrap::get(rtl::OUString("OSL_SOCKET_PATH"), configured))
            return {};
        folder = rtl::OUStringToOString(configured, RTL_TEXTENCODING_UTF8).getStr();
    }
    std::string path =
        folder + "/OSL_PIPE_" + std::to_string(::getuid()) + "_" + name.toLocal8Bit().toStdString();
    if (path.size() >= sizeof(sockaddr_un{}.sun_path))
        return {};
    return path;
}

namespace {

// A folder where an entry of ours stays ours: only its owner (the user or
// the system) may rename in it, or it is sticky.
bool folderKeepsEntries(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat info {};
    if (::lstat(folder.empty() ? "/" : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & S_ISVTX) != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

PipeEntry InspectPipe(const std::string& path) {
    if (path.empty())
        return PipeEntry::Foreign;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? PipeEntry::Absent : PipeEntry::Foreign;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid() || !folderKeepsEntries(path))
        return PipeEntry::Foreign;
    // An office started elsewhere under a lax umask made it open to all;
    // being ours in a folder that keeps it ours, it is the one changed.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path.c_str(), S_IRWXU) != 0)
        return PipeEntry::Foreign;
    return PipeEntry::Ours;
}

} // namespace radixmill::uno
