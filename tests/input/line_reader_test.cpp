// SPDX-License-Identifier: MIT
// The block-fed line reader agrees with the window's list-file rules however
// the stream is cut into blocks, and keeps no more of a line than asked.
#include "input/line_reader.h"
#include "input/list_file.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace radixmill;

namespace {

struct Read {
    std::vector<std::string> lines;
    std::vector<bool> cut;
    bool loneLineFeedAtEnd = false;
};

// Feeds `stream` in blocks of the given sizes, cycling through them.
Read readInBlocks(const std::string& stream, const std::vector<std::size_t>& sizes,
                  std::size_t keep = 100) {
    LineReader reader(keep);
    LineReader::Line line;
    Read read;
    auto take = [&] {
        while (reader.next(line)) {
            EXPECT_EQ(line.number, read.lines.size() + 1);
            read.lines.emplace_back(line.text);
            read.cut.push_back(line.cut);
        }
    };
    std::size_t at = 0;
    for (std::size_t i = 0; at < stream.size(); ++i) {
        const std::string block = stream.substr(at, sizes[i % sizes.size()]);
        at += block.size();
        reader.feed(block);
        take();
    }
    reader.finish();
    take();
    read.loneLineFeedAtEnd = reader.endsInLoneLineFeed();
    return read;
}

} // namespace

TEST(LineReader, AgreesWithTheListFileRulesInAnyBlockSizes) {
    const std::string streams[] = {
        "",
        "1",
        "1\n",
        "1\r",
        "1\r\n",
        "1\n\r",
        "\r\n\r\n",
        "\n\n",
        "\r\r\n\n",
        "10\r\nFF\r\n777\r\n",
        "10\nFF\n777\n",
        "a\rb\nc\r\nd",
        " 1 , 2 \n\t\n",
    };
    for (const std::string& stream : streams) {
        // The window's reading of the same bytes.
        std::vector<std::string> window;
        SplitListText(QString::fromLatin1(stream.data(), static_cast<qsizetype>(stream.size())),
                      [&](QStringView entry) { window.push_back(entry.toLatin1().toStdString()); });
        for (std::size_t size = 1; size <= stream.size() + 1; ++size) {
            for (const auto& sizes :
                 {std::vector<std::size_t>{size}, std::vector<std::size_t>{size, 1, 0, 2}}) {
                Read read = readInBlocks(stream, sizes);
                // The window adds one empty entry after a final lone LF.
                if (read.loneLineFeedAtEnd)
                    read.lines.emplace_back();
                EXPECT_EQ(read.lines, window) << "blocks of " << size << " in " << stream;
            }
        }
    }
}

TEST(LineReader, KeepsOnlyTheStartOfALongLine) {
    const std::string longLine(25, 'x');
    for (const std::size_t size : {1u, 3u, 7u, 100u}) {
        const Read read =
            readInBlocks("ab\n" + longLine + "\r\n" + std::string(10, 'y'), {size}, 10);
        EXPECT_EQ(read.lines,
                  (std::vector<std::string>{"ab", std::string(10, 'x'), std::string(10, 'y')}));
        EXPECT_EQ(read.cut, (std::vector<bool>{false, true, false})) << size;
    }
}
