// SPDX-License-Identifier: MIT
#include "cli/row_spool.h"

#include <gtest/gtest.h>
#include <QString>

namespace {

// Hands over a byte a read: every row and each of its lengths is cut
// between two reads at every place.
struct Dribble : radixmill::BlockSource {
    explicit Dribble(std::string given) : bytes(std::move(given)) {}
    // Each call copies at most one byte. std::exchange hands copy the old position and moves it on
    // by one, capped at the size, so once the end is reached copy starts at size and returns 0,
    // which ends the input. A zero-size request returns 0 without moving.
    std::size_t read(char* into, std::size_t size) override {
        return size == 0 ? 0
                         : bytes.copy(into, 1, std::exchange(at, std::min(at + 1, bytes.size())));
    }
    std::string bytes;
    std::size_t at = 0;
};

// Rows hold UTF-8 bytes, so Qt decodes them to UTF-16 for comparison with the kept texts.
std::u16string textOf(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdU16String();
}

TEST(RowSpoolTest, EveryRowComesBackAsItWasKeptWhereverTheReadsEnd) {
    // The texts take in an empty text, lengths on either side of 128, a 16384-character run, é
    // (two UTF-8 bytes each) and an emoji stored as a surrogate pair.
    const std::u16string texts[] = {u"",
                                    u"7F",
                                    std::u16string(127, u'1'),
                                    std::u16string(128, u'2'),
                                    std::u16string(16384, u'3'),
                                    std::u16string(130, u'\u00e9'),
                                    u"\U0001F600x1 0\u20ac"};
    std::string bytes;
    radixmill::SpoolRowWriter writer;
    // Every text is kept as a number against each of the first four texts as a result: 7 × 4 = 28
    // rows.
    for (const auto& number : texts)
        for (const auto& result : {texts[0], texts[1], texts[2], texts[3]})
            writer.append(bytes, number, result);
    // With cut 0 the whole spool is read. With cut 1 its last byte is dropped, so the final row is
    // incomplete.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}}) {
        radixmill::RowSpool::Reader reader(
            std::make_unique<Dribble>(bytes.substr(0, bytes.size() - cut)));
        radixmill::RowSpool::Row row;
        const auto readAll = [&] {
            for (const auto& number : texts)
                for (const auto& result : {texts[0], texts[1], texts[2], texts[3]}) {
                    ASSERT_TRUE(reader.next(row));
                    EXPECT_EQ(textOf(row.number), number);
                    // numberLength counts UTF-16 units, not bytes: for the last text it is 2
                    // (emoji) + 4 + 1 (€) = 7, where the UTF-8 form takes 11 bytes.
                    EXPECT_EQ(row.numberLength, number.size());
                    EXPECT_EQ(textOf(row.result), result);
                }
            EXPECT_FALSE(reader.next(row));
        };
        if (cut == 0)
            readAll();
        else // a row cut short is an error, not a row
            EXPECT_THROW(readAll(), radixmill::SpoolError);
    }
}

} // namespace
