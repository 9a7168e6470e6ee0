// SPDX-License-Identifier: MIT
// The readers of list-file text under test. Each gets a file's bytes in
// blocks, as a reader of a file or a pipe would, and gives the entries it
// makes of them. A new reader is one more entry in listReaders().
#pragma once

#include "core/list_model.h"
#include "core/platform.h"
#include "input/line_reader.h"
#include "input/list_file.h"

#include <chrono>
#include <cstring>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <string_view>
#include <vector>

namespace radixmill::fuzz {

using Blocks = std::vector<QByteArrayView>;

class CountingPump : public EventPump {
  public:
    void processEvents() override { ++calls; }
    long calls = 0;
};

// The window's reader: the whole file read at once and appended to the
// number list (events due at every lone LF and every few thousand lines).
inline std::vector<QString> readAsTheWindowDoes(const Blocks& blocks, bool pumpOften) {
    static ListModel list; // reused: a list per input would cost more than the reading
    list.clearRows();
    QByteArray bytes;
    for (QByteArrayView block : blocks)
        bytes += block;
    CountingPump pump;
    AppendListText(list, bytes, pump, std::chrono::milliseconds(pumpOften ? 0 : 25));
    std::vector<QString> entries;
    for (int i = 1; i <= list.entryCount(); ++i)
        entries.push_back(list.mainText(i));
    return entries;
}

// The window's reader of a regular file: block by block, each line into the
// list as it completes.
inline std::vector<QString> readBlockwiseAsTheWindowDoes(const Blocks& blocks, bool pumpOften) {
    static ListModel list;
    list.clearRows();
    CountingPump pump;
    std::size_t next = 0;
    qsizetype at = 0; // into blocks[next]
    AppendListBlocks(
        list,
        [&](char* into, std::size_t size) -> std::size_t {
            if (next == blocks.size())
                return 0;
            const qsizetype n = std::min<qsizetype>(qsizetype(size), blocks[next].size() - at);
            std::memcpy(into, blocks[next].data() + at, std::size_t(n));
            at += n;
            if (at == blocks[next].size())
                ++next, at = 0;
            return std::size_t(n);
        },
        pump, std::chrono::milliseconds(pumpOften ? 0 : 25));
    std::vector<QString> entries;
    for (int i = 1; i <= list.entryCount(); ++i)
        entries.push_back(list.mainText(i));
    return entries;
}

// The command line's reader: block by block, each line decoded on its own.
// A lone LF at the very end closes the last line there, where the window
// makes one more, empty entry of it; that entry is added back so that both
// readers meet the same reference.
inline std::vector<QString> readAsTheCommandLineDoes(const Blocks& blocks, bool) {
    QStringDecoder decode(QStringConverter::System, QStringConverter::Flag::Stateless |
                                                        QStringConverter::Flag::ConvertInitialBom);
    LineReader reader(3 * 32767, true); // what the command line keeps of a line
    std::vector<QString> entries;
    LineReader::Line line;
    auto take = [&] {
        while (reader.next(line))
            entries.push_back(line.cut || line.number != entries.size() + 1
                                  ? QStringLiteral("<line %1 cut or misnumbered>").arg(line.number)
                                  : decode(QByteArrayView(line.text.data(), line.text.size())));
    };
    for (QByteArrayView block : blocks) {
        reader.feed(std::string_view(block.data(), static_cast<std::size_t>(block.size())));
        take();
    }
    reader.finish();
    take();
    if (reader.endsInLoneLineFeed())
        entries.emplace_back();
    return entries;
}

struct ListReader {
    const char* name;
    std::vector<QString> (*read)(const Blocks& blocks, bool pumpOften);
};

inline const std::vector<ListReader>& listReaders() {
    static const std::vector<ListReader> readers = {
        {"AppendListText", readAsTheWindowDoes},
        {"AppendListBlocks", readBlockwiseAsTheWindowDoes},
        {"LineReader", readAsTheCommandLineDoes},
    };
    return readers;
}

} // namespace radixmill::fuzz
