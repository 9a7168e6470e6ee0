// SPDX-License-Identifier: MIT
#include "input/list_file.h"

#include "core/unblocked_file.h"
#include "input/file_exists.h"
#include "input/list_text.h"

#include <algorithm>
#include <cstring>
#include <QElapsedTimer>
#include <stdexcept>
#include <vector>

namespace radixmill {

namespace {
// How often waiting events run while a large file is read.
constexpr std::chrono::milliseconds ReadPumpEvery{25};
} // namespace

void SplitListText(QStringView text, const std::function<void(QStringView)>& entry,
                   const std::function<void()>& onLineFeed) {
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size) {
        // One line as a text-mode reader sees it: up to CR or CR LF; a lone
        // LF stays inside.
        qsizetype end = text.indexOf(u'\r', at);
        if (end < 0)
            end = size;
        QStringView line = text.sliced(at, end - at);
        at = end + 1;
        if (at < size && end < size && text[at] == u'\n')
            ++at;
        // Each lone LF ends an entry; what follows the last one is an entry
        // too, even when empty.
        for (qsizetype lf = line.indexOf(u'\n'); lf >= 0; lf = line.indexOf(u'\n')) {
            if (onLineFeed)
                onLineFeed();
            entry(line.first(lf));
            line = line.sliced(lf + 1);
        }
        entry(line);
    }
}

namespace {

std::runtime_error tooLarge() {
    return std::runtime_error("The file holds more than a number list can take (2 GiB)");
}

// Lets events run while a file is read, once ReadPumpEvery has passed.
class ReadPump {
  public:
    explicit ReadPump(EventPump& events) : events_(events) { since_.start(); }
    void operator()() {
        if (since_.elapsed() >= ReadPumpEvery.count()) {
            events_.processEvents();
            since_.restart();
        }
    }

  private:
    EventPump& events_;
    QElapsedTimer since_;
};

// Any file as a whole: a pipe or a device, which has no size to go by.
QByteArray readWhole(UnblockedFile& file, EventPump& events) {
    constexpr qint64 limit = ListFileLimit;
    constexpr qint64 Block = 1 << 20;
    if (file.size() > limit)
        throw tooLarge();
    ReadPump pumpIfDue(events);
    // A regular file is read into room for all of it, so nothing is copied
    // to grow. A pipe or a device has no size to go by and may never end: its
    // bytes are kept in blocks as they come and joined at its end. Either
    // read stops one byte past the limit.
    QByteArray bytes;
    bytes.reserve(file.size() + 1);
    std::vector<QByteArray> blocks;
    qint64 total = 0;
    for (;;) {
        const qint64 room = bytes.capacity() - total;
        const qint64 want =
            std::min({Block, limit + 1 - total, file.regular() && room > 0 ? room : Block});
        QByteArray block;
        if (file.regular())
            bytes.resize(total + want);
        else
            block.resize(want);
        char* into = file.regular() ? bytes.data() + total : block.data();
        const auto got =
            static_cast<qint64>(file.read(into, static_cast<std::size_t>(want), events));
        total += got;
        if (file.regular())
            bytes.resize(total);
        else if (got > 0) {
            block.truncate(got);
            blocks.push_back(std::move(block));
        }
        if (got == 0)
            break;
        if (total > limit)
            throw tooLarge();
        pumpIfDue();
    }
    if (!file.regular()) {
        bytes.reserve(total);
        for (const QByteArray& block : blocks)
            bytes.append(block);
    }
    return bytes;
}

} // namespace

void AppendListBlocks(ListModel& list, const std::function<std::size_t(char*, std::size_t)>& read,
                      EventPump& events, std::chrono::milliseconds pumpEvery) {
    // Only the line being read is ever held, however large the file.
    constexpr std::size_t Block = 1 << 20;
    ListTextAppender appender(list, events, pumpEvery);
    ReadPump pump(events);
    std::vector<char> buffer(Block);
    std::size_t kept = 0; // the start of a line, carried to the next read
    qint64 total = 0;
    for (;;) {
        if (buffer.size() - kept < Block / 2) // a long line: room for it to go on
            buffer.resize(buffer.size() * 2);
        const std::size_t got = read(buffer.data() + kept, buffer.size() - kept);
        total += static_cast<qint64>(got);
        if (total > ListFileLimit)
            throw tooLarge();
        const std::size_t have = kept + got;
        const std::size_t used = appender.append(std::string_view(buffer.data(), have), got == 0);
        if (got == 0)
            return;
        kept = have - used;
        std::memmove(buffer.data(), buffer.data() + used, kept);
        pump();
    }
}

QByteArray ReadListFile(const QString& path, EventPump& events) {
    UnblockedFile file = UnblockedFile::forReading(path);
    return readWhole(file, events);
}

void LoadListFile(ListModel& list, const QString& path, EventPump& events, MessageBoxes& messages,
                  std::chrono::milliseconds pumpEvery) {
    if (!FileExists(path)) {
        messages.show(QStringLiteral("File not found"));
        return;
    }
    UnblockedFile file = UnblockedFile::forReading(path);
    if (file.size() > ListFileLimit)
        throw tooLarge();
    if (file.regular()) {
        AppendListBlocks(
            list, [&](char* into, std::size_t size) { return file.read(into, size, events); },
            events, pumpEvery);
        return;
    }
    // A pipe or a device may never end: its bytes are all read, up to the
    // limit, before the first entry is appended.
    AppendListText(list, readWhole(file, events), events, pumpEvery);
}

void AppendListText(ListModel& list, const QByteArray& bytes, EventPump& events,
                    std::chrono::milliseconds pumpEvery) {
    ListTextAppender(list, events, pumpEvery)
        .append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), true);
}

void AppendListLines(ListModel& list, QStringView text, EventPump& events,
                     std::chrono::milliseconds pumpEvery) {
    // Entries go to the list in small batches, so that appending them counts
    // in the time between two runs of the waiting events; a batch is always
    // handed over before events run, so whatever those events append lands
    // after it.
    constexpr std::size_t Batch = 4096;
    std::vector<QStringView> batch;
    batch.reserve(Batch);
    QElapsedTimer sincePump;
    sincePump.start();
    auto handOver = [&] {
        list.appendRows(batch);
        batch.clear();
    };
    auto pumpIfDue = [&] {
        if (sincePump.elapsed() < pumpEvery.count())
            return;
        handOver();
        events.processEvents();
        sincePump.restart();
    };
    SplitListText(
        text,
        [&](QStringView entry) {
            batch.push_back(entry);
            if (batch.size() == Batch) {
                handOver();
                pumpIfDue();
            }
        },
        pumpIfDue);
    handOver();
}

} // namespace radixmill
