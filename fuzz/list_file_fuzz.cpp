// The list-file readers against a character-by-character reading of the line
// rules, with the file cut into blocks of sizes the input chooses (so that a
// CR LF falls across two blocks). Input: one byte whose low three bits say
// how many block-size bytes follow (none: one block) and whose bit 3 makes
// events due at every chance; those size bytes; then the file's bytes.
#include "fuzz_support.h"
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

    QStringDecoder decode(QStringConverter::System);
    const QString text = decode(QByteArrayView(file, static_cast<qsizetype>(fileSize)));
    const std::vector<QString> expected = referenceEntries(text);
    for (const ListReader& reader : listReaders()) {
        const std::vector<QString> actual = reader.read(blocks, pumpOften);
        if (actual != expected)
            mismatch(std::string(reader.name) + " read " + shownEntries(actual) + ", expected " +
                     shownEntries(expected));
    }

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
