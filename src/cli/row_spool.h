// SPDX-License-Identifier: MIT
// The rows of the padded forms' first pass, kept in order in a nameless
// temporary file (in $TMPDIR, else /tmp) so that the second pass writes them
// without reading any input again: each row's "Number(s)" and "Result"
// texts, encoded, after their lengths. Memory stays at a block or two whatever
// the number of rows; the file takes about as many bytes as the rows'
// texts.
#pragma once

#include "cli/input_stream.h"
#include "cli/line_conversion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace radixmill {

// Encodes rows as the spool keeps them: each row's lengths, then its texts.
class SpoolRowWriter {
  public:
    void append(std::string& out, std::u16string_view number, std::u16string_view result);

  private:
    TextEncoding encoding_;
    std::string encoded_;
};

class RowSpool {
  public:
    // A row as the second pass reads it back, valid until the next row.
    struct Row {
        std::string_view number;      // encoded
        std::size_t numberLength = 0; // in characters (16-bit units)
        std::string_view result;      // encoded; its length in characters is its size
    };

    class Reader {
      public:
        explicit Reader(std::unique_ptr<BlockSource> in);
        // The next row; false after the last. Throws SpoolError.
        bool next(Row& row);

      private:
        // Reads on into the buffer, keeping what is from `begin_` on.
        void readMore();

        std::unique_ptr<BlockSource> in_;
        std::vector<char> buffer_;
        std::size_t begin_ = 0, end_ = 0;
        bool ended_ = false;
    };

    // Throws SpoolError when no temporary file can be made.
    RowSpool();
    // Throws SpoolError when the file cannot take the row.
    void append(std::u16string_view number, std::u16string_view result);
    // After the last append: the rows, first to last.
    std::unique_ptr<Reader> replay();

  private:
    Spool spool_;
    SpoolRowWriter rows_;
    std::string buffer_;
};

} // namespace radixmill
