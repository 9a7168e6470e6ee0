// SPDX-License-Identifier: MIT
// The list-file readers against a character-by-character reading of the line
// rules, with the file cut into blocks of sizes the input chooses (so that a
// CR LF falls across two blocks). Input: one byte whose low three bits say
// how many block-size bytes follow (none: one block), whose bit 3 makes
// events due at every chance and whose high four bits say how many bytes of
// a line (1 to 16) a cutting reader keeps; those size bytes; then the file's
// bytes.
#include "fuzz_support.h"
#include "input/line_reader.h"
#include "input/list_file.h"
#include "list_readers.h"

#include <QStringDecoder>
#include <string>

using namespace radixmill;
using namespace radixmill::fuzz;

namespace {

// A CR, a CR LF or a lone LF ends an entry. Text after the last line end is
// one more entry; so an LF at the very end leaves an empty last entry, while
// a CR or CR LF there leaves none (nor does an empty file).
std::vector<QString> referenceEntries(const QString& text) {
    std::vector<QString> entries;
    QString current;
    bool endedByCarriageReturn = true; // nothing open yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            entries.push_back(current);
            current.clear();
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endedByCarriageReturn = true;
        } else if (c == u'\n') {
            entries.push_back(current);
            current.clear();
            endedByCarriageReturn = false;
        } else {
            current += c;
            endedByCarriageReturn = false;
        }
    }
    if (!endedByCarriageReturn)
        entries.push_back(current);
    return entries;
}

qsizetype loneLineFeeds(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            ++count;
    return count;
}

std::string shownEntries(const std::vector<QString>& entries) {
    std::string out = std::to_string(entries.size()) + " entries:";
    for (std::size_t i = 0; i < entries.size() && i < 20; ++i)
        out +=
            " " + shown(std::u16string_view(reinterpret_cast<const char16_t*>(entries[i].utf16()),
                                            static_cast<std::size_t>(entries[i].size())));
    return out;
}

// The streaming reader keeps only the first `keep` bytes of a line: it must
// cut exactly the lines that are longer, keep exactly their start, number
// every line, and leave out only the empty entry after a final lone LF.
void checkCutLines(const Blocks& blocks, const char* file, std::size_t fileSize, std::size_t keep) {
    const std::vector<QString> bytesByLine =
        referenceEntries(QString::fromLatin1(file, static_cast<qsizetype>(fileSize)));
    LineReader reader(keep);
    LineReader::Line line;
    std::size_t count = 0;
    auto take = [&] {
        while (reader.next(line)) {
            ++count;
            if (count > bytesByLine.size() || line.number != count)
                mismatch("LineReader handed out line " + std::to_string(line.number) + " as the " +
                         std::to_string(count) + "th of " + std::to_string(bytesByLine.size()));
            const QByteArray whole = bytesByLine[count - 1].toLatin1();
            const bool cut = static_cast<std::size_t>(whole.size()) > keep;
            if (line.cut != cut ||
                QByteArrayView(line.text.data(), line.text.size()) !=
                    whole.first(cut ? static_cast<qsizetype>(keep) : whole.size()))
                mismatch("LineReader kept " + std::to_string(line.text.size()) + " bytes of line " +
                         std::to_string(count) + " (" + std::to_string(whole.size()) +
                         " bytes, keeping " + std::to_string(keep) + ")");
        }
    };
    for (QByteArrayView block : blocks) {
        reader.feed(std::string_view(block.data(), static_cast<std::size_t>(block.size())));
        take();
    }
    reader.finish();
    take();
    const bool loneLineFeedAtEnd =
        fileSize > 0 && file[fileSize - 1] == '\n' && (fileSize == 1 || file[fileSize - 2] != '\r');
    if (reader.endsInLoneLineFeed() != loneLineFeedAtEnd)
        mismatch("LineReader says the text ends in a lone LF: " +
                 std::to_string(reader.endsInLoneLineFeed()));
    const std::size_t expected = bytesByLine.size() - (loneLineFeedAtEnd ? 1 : 0);
    if (count != expected)
        mismatch("LineReader gave " + std::to_string(count) + " lines, expected " +
                 std::to_string(expected));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned sizeBytes = data[0] & 7u;
    const bool pumpOften = (data[0] & 8u) != 0;
    if (size < 1 + sizeBytes)
        return -1;
    const auto* file = reinterpret_cast<const char*>(data + 1 + sizeBytes);
    const std::size_t fileSize = size - 1 - sizeBytes;

    Blocks blocks;
    for (std::size_t at = 0, k = 0; at < fileSize; ++k) {
        std::size_t length = fileSize - at;
        if (sizeBytes != 0)
            length = std::min<std::size_t>(length, std::max(1, int(data[1 + k % sizeBytes])));
        blocks.emplace_back(file + at, static_cast<qsizetype>(length));
        at += length;
    }

    QStringDecoder decode(QStringConverter::System, QStringConverter::Flag::Stateless);
    const QString text = decode(QByteArrayView(file, static_cast<qsizetype>(fileSize)));
    const std::vector<QString> expected = referenceEntries(text);
    for (const ListReader& reader : listReaders()) {
        const std::vector<QString> actual = reader.read(blocks, pumpOften);
        if (actual != expected)
            mismatch(std::string(reader.name) + " read " + shownEntries(actual) + ", expected " +
                     shownEntries(expected));
    }

    checkCutLines(blocks, file, fileSize, 1 + (data[0] >> 4));

    // The splitter on its own also announces every lone LF before its entry.
    std::vector<QString> split;
    qsizetype announced = 0;
    SplitListText(
        text, [&](QStringView entry) { split.emplace_back(entry.toString()); },
        [&] { ++announced; });
    if (split != expected)
        mismatch("SplitListText gave " + shownEntries(split) + ", expected " +
                 shownEntries(expected));
    if (announced != loneLineFeeds(text))
        mismatch("SplitListText announced " + std::to_string(announced) + " lone LFs of " +
                 std::to_string(loneLineFeeds(text)));
    return 0;
}
