// SPDX-License-Identifier: MIT
#include "cli/row_spool.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QString>

namespace {

// Hands over a byte a read, so that every row and every one of its lengths
// is cut between two reads at every place.
class Dribble : public radixmill::BlockSource {
  public:
    explicit Dribble(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(char* into, std::size_t size) override {
        const std::size_t n = std::min({size, bytes_.size() - at_, std::size_t{1}});
        bytes_.copy(into, n, at_);
        at_ += n;
        return n;
    }

  private:
    std::string bytes_;
    std::size_t at_ = 0;
};

std::u16string textOf(std::string_view encoded) {
    return QString::fromUtf8(encoded.data(), qsizetype(encoded.size())).toStdU16String();
}

TEST(RowSpoolTest, EveryRowComesBackAsItWasKeptWhereverTheReadsEnd) {
    const std::u16string numbers[] = {u"",
                                      u"7",
                                      std::u16string(127, u'1'),
                                      std::u16string(128, u'2'),
                                      std::u16string(16384, u'3'),
                                      std::u16string(130, u'\u00e9'),
                                      u"\U0001F600x1 0\u20ac"};
    const std::u16string results[] = {u"", u"FF", std::u16string(127, u'1'),
                                      std::u16string(200, u'A')};
    std::string bytes;
    radixmill::SpoolRowWriter writer;
    for (const auto& number : numbers)
        for (const auto& result : results)
            writer.append(bytes, number, result);

    radixmill::RowSpool::Reader reader(std::make_unique<Dribble>(bytes));
    radixmill::RowSpool::Row row;
    for (const auto& number : numbers) {
        for (const auto& result : results) {
            ASSERT_TRUE(reader.next(row));
            EXPECT_EQ(textOf(row.number), number);
            EXPECT_EQ(row.numberLength, number.size());
            EXPECT_EQ(textOf(row.result), result);
        }
    }
    EXPECT_FALSE(reader.next(row));

    // A row cut short is an error, not a row.
    radixmill::RowSpool::Reader cut(std::make_unique<Dribble>(bytes.substr(0, bytes.size() - 1)));
    const auto readAll = [&] {
        while (cut.next(row)) {
        }
    };
    EXPECT_THROW(readAll(), radixmill::SpoolError);
}

} // namespace
