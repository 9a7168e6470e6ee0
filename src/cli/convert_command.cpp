// SPDX-License-Identifier: MIT
#include "cli/convert_command.h"

#include "cli/line_conversion.h"
#include "cli/output_stream.h"
#include "cli/progress_line.h"
#include "cli/row_spool.h"
#include "core/quoting.h"
#include "input/line_reader.h"
#include "output/results_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace radixmill {

namespace {

constexpr std::size_t BlockSize = 1 << 20;

// The padded forms' column widths, in characters, first to last.
using Widths = std::array<qsizetype, 3>;

// The output failed and was named: the job stops.
struct OutputFailed {};

// Counts the bytes a row takes, for RowBytes to write it in place.
struct ByteCount {
    void text(std::string_view part) const { bytes += part.size(); }
    void ascii(char, qsizetype count) const { bytes += static_cast<std::size_t>(count); }
    std::size_t& bytes;
};

// Writes a row at `at`, in room made for it before.
struct RowBytes {
    void text(std::string_view part) const {
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    }
    void ascii(char c, qsizetype count) const {
        std::memset(at, c, static_cast<std::size_t>(count));
        at += count;
    }
    char*& at;
};

// Encoded text appended as the padded forms' rules say.
struct BytesOut {
    void text(std::string_view part) const { out.append(part); }
    void ascii(char c, qsizetype count) const { out.append(static_cast<std::size_t>(count), c); }
    void text(QStringView part) const {
        encoding.append(out, std::u16string_view(reinterpret_cast<const char16_t*>(part.utf16()),
                                                 static_cast<std::size_t>(part.size())));
    }
    std::string& out;
    TextEncoding& encoding;
};

QByteArray reasonOf(const std::exception& error) {
    return QByteArray(error.what());
}

class ConvertJob {
  public:
    ConvertJob(const ConvertOptions& options, const StandardStreams& streams)
        : options_(options), streams_(streams),
          progress_(!options.quiet && !ProgressMixesWithOutput(options.output)),
          conversion_(options.sourceBase, options.targetBase),
          kind_(options.kindText.toStdU16String()), block_(BlockSize) {}

    int run() {
        try {
            if (options_.form == OutputForm::Results)
                streamResults();
            else
                measureThenWrite();
        } catch (const BrokenPipe&) {
            progress_.clear();
            return BrokenPipeStatus;
        } catch (const OutputFailed&) {
        } catch (const SpoolError& error) {
            say(reasonOf(error));
        }
        progress_.clear();
        return status_;
    }

  private:
    void say(const QByteArray& text) {
        progress_.clear();
        std::fprintf(stderr, "radixmill: %s\n", text.constData());
        status_ = 1;
    }

    // An input as messages name it: standard input by its label, quoted
    // like any name unless it is the one the program chose.
    QByteArray nameOf(const QByteArray& argument) const {
        if (argument == "-" && options_.inputLabel == DefaultInputLabel)
            return options_.inputLabel;
        return QuotedName(argument == "-" ? options_.inputLabel : argument, charset_);
    }

    QByteArray outputName() const {
        if (options_.output.isEmpty() || options_.output == "-")
            return "standard output";
        return QuotedName(options_.output, charset_);
    }

    // Reads `in` line by line and hands each to `onLine`. A read error is
    // named and ends this input; true when the input was read.
    template <class OnLine> bool eachLine(BlockSource& in, const QByteArray& name, OnLine&& onLine);

    // Converts a line into row_, naming a failure.
    void convert(const LineReader::Line& line, const QByteArray& name) {
        conversion_.convert(line, row_);
        if (!row_.failure.isEmpty())
            say(name + ':' + QByteArray::number(line.number) + ": " + row_.failure.toLocal8Bit());
    }

    std::unique_ptr<InputStream> open(const QByteArray& argument) {
        try {
            return std::make_unique<InputStream>(argument, streams_);
        } catch (const std::exception& error) {
            say(nameOf(argument) + ": " + reasonOf(error));
            return nullptr;
        }
    }

    bool openOutput();

    // Runs `write`; a failure of the output is named and stops the job.
    template <class Write> void writing(Write&& write) {
        try {
            write();
        } catch (const BrokenPipe&) {
            throw;
        } catch (const std::exception& error) {
            say(outputName() + ": " + reasonOf(error));
            throw OutputFailed();
        }
    }

    void streamResults();
    void measureThenWrite();
    bool measure(RowSpool& rows, Widths& widths);
    void writePadded(RowSpool& rows, const Widths& widths);

    const ConvertOptions& options_;
    const StandardStreams& streams_;
    const Charset charset_ = LocaleCharset();
    ProgressLine progress_;
    LineConversion conversion_;
    TextEncoding encoding_;
    std::u16string kind_;
    std::vector<char> block_;
    ConvertedLine row_;
    std::unique_ptr<OutputStream> output_;
    std::uint64_t done_ = 0;
    int status_ = 0;
};

template <class OnLine>
bool ConvertJob::eachLine(BlockSource& in, const QByteArray& name, OnLine&& onLine) {
    LineReader reader(MaxNumberBytes, /*leaveOutByteOrderMark=*/true);
    LineReader::Line line;
    bool waited = false;
    try {
        for (;;) {
            // A pipe or a terminal that hands over less than a block gets
            // its rows at once, not when the buffer is full.
            if (waited && output_)
                writing([&] { output_->flush(); });
            const std::size_t got = in.read(block_.data(), block_.size());
            waited = got < block_.size();
            if (got == 0)
                reader.finish();
            else
                reader.feed(std::string_view(block_.data(), got));
            while (reader.next(line)) {
                onLine(line);
                ++done_;
            }
            progress_.update(done_);
            if (got == 0)
                return true;
        }
    } catch (const BrokenPipe&) {
        throw;
    } catch (const SpoolError&) {
        throw;
    } catch (const OutputFailed&) {
        throw;
    } catch (const std::exception& error) {
        say(name + ": " + reasonOf(error));
        return line.number > 0;
    }
}

bool ConvertJob::openOutput() {
    try {
        output_ = std::make_unique<OutputStream>(options_.output, streams_);
    } catch (const std::exception& error) {
        say(outputName() + ": " + reasonOf(error));
        return false;
    }
    // An output written straight into a file would empty an input that is
    // that same file before it is read: refused before a byte is written.
    // A replaced file takes its new content only at the end, so reading it
    // meanwhile is safe.
    const auto written = output_->writtenInPlace();
    for (const QByteArray& argument : options_.inputs) {
        if (written && RegularFileOf(argument, streams_) == written) {
            say(nameOf(argument) + ": input file is output file");
            output_.reset();
            return false;
        }
    }
    return true;
}

void ConvertJob::streamResults() {
    if (!openOutput())
        return;
    progress_.stage(QStringLiteral("converted"));
    bool anyRead = false;
    for (const QByteArray& argument : options_.inputs) {
        const auto in = open(argument);
        if (!in)
            continue;
        const QByteArray name = nameOf(argument);
        anyRead |= eachLine(*in, name, [&](const LineReader::Line& line) {
            convert(line, name);
            std::string& out = output_->buffer();
            encoding_.append(out, row_.result);
            out += '\n';
            writing([&] { output_->flushIfFull(); });
        });
    }
    // Nothing is delivered when no input could be read at all.
    if (anyRead)
        writing([&] { output_->finish(); });
}

void ConvertJob::measureThenWrite() {
    RowSpool rows;
    Widths widths{};
    progress_.stage(QStringLiteral("measured"));
    if (!measure(rows, widths) || !openOutput())
        return;
    progress_.stage(QStringLiteral("written"));
    done_ = 0;
    writePadded(rows, widths);
    writing([&] { output_->finish(); });
}

// Pass one: converts every line of every input once, keeps its row and
// measures the columns; true when any input was read.
bool ConvertJob::measure(RowSpool& rows, Widths& widths) {
    const PaddedLayout layout(options_.form == OutputForm::File ? ResultsForm::File
                                                                : ResultsForm::Clipboard);
    for (std::size_t c = 0; c < widths.size(); ++c)
        widths[c] = layout.startWidth(ResultsColumnTitles[c]);
    bool anyRead = false;
    std::uint64_t count = 0;
    for (const QByteArray& argument : options_.inputs) {
        const auto in = open(argument);
        if (!in)
            continue;
        const QByteArray name = nameOf(argument);
        anyRead |= eachLine(*in, name, [&](const LineReader::Line& line) {
            convert(line, name);
            widths[0] = std::max(widths[0], static_cast<qsizetype>(row_.number.size()));
            widths[2] = std::max(widths[2], static_cast<qsizetype>(row_.result.size()));
            rows.append(row_.number, row_.result);
            ++count;
        });
    }
    // The "Conversion" cell is the same on every row, and counts only when
    // there is a row.
    if (count > 0)
        widths[1] = std::max(widths[1], static_cast<qsizetype>(kind_.size()));
    return anyRead;
}

// Pass two: the rows as pass one kept them, through the padded forms' rules.
void ConvertJob::writePadded(RowSpool& rows, const Widths& widths) {
    const PaddedLayout layout(options_.form == OutputForm::File ? ResultsForm::File
                                                                : ResultsForm::Clipboard);
    const BytesOut out{output_->buffer(), encoding_};
    layout.headerLine(out, ResultsColumnTitles, widths);
    std::string kindCell;
    const BytesOut kindOut{kindCell, encoding_};
    layout.cell(kindOut, QStringView(kind_), widths[1], false);
    const auto reader = rows.replay();
    RowSpool::Row row;
    // A row is measured first, then written into room made for it at once:
    // ten million rows of five cells each are otherwise forty million
    // appends to the buffer.
    const auto writeRow = [&](const auto& into) {
        layout.cell(into, row.number, static_cast<qsizetype>(row.numberLength), widths[0], false);
        into.text(kindCell);
        layout.cell(into, row.result, static_cast<qsizetype>(row.result.size()), widths[2], true);
        PaddedLayout::endLine(into);
    };
    std::string& buffer = output_->buffer();
    while (reader->next(row)) {
        std::size_t bytes = 0;
        writeRow(ByteCount{bytes});
        const std::size_t at = buffer.size();
        buffer.resize(at + bytes);
        char* place = buffer.data() + at;
        writeRow(RowBytes{place});
        writing([&] { output_->flushIfFull(); });
        if ((++done_ & 0xFFFF) == 0)
            progress_.update(done_);
    }
}

} // namespace

int RunConvert(const ConvertOptions& options, const StandardStreams& streams) {
    return ConvertJob(options, streams).run();
}

} // namespace radixmill
