// SPDX-License-Identifier: MIT
#include "cli/convert_command.h"

#include "cli/line_conversion.h"
#include "cli/output_stream.h"
#include "cli/progress_line.h"
#include "input/line_reader.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace radixmill {

namespace {

constexpr std::size_t BlockSize = 1 << 20;

// The widths the padded forms pad their columns to, in characters.
struct Widths {
    std::size_t number = 0, kind = 0, result = 0;
};

// What pass one learnt of an input that pass two reads again.
struct Measured {
    QString argument;
    std::uint64_t lines = 0;
    std::unique_ptr<Spool> spool; // set when the input cannot be read twice
};

// The output failed and was named: the job stops.
struct OutputFailed {};

// The lines of a source pulled one at a time.
class LinePuller {
  public:
    explicit LinePuller(BlockSource& in) : in_(in), block_(BlockSize), reader_(MaxNumberBytes) {}
    bool next(LineReader::Line& line) {
        while (!reader_.next(line)) {
            if (ended_)
                return false;
            const std::size_t got = in_.read(block_.data(), block_.size());
            ended_ = got == 0;
            if (ended_)
                reader_.finish();
            else
                reader_.feed(std::string_view(block_.data(), got));
        }
        return true;
    }

  private:
    BlockSource& in_;
    std::vector<char> block_;
    LineReader reader_;
    bool ended_ = false;
};

class ConvertJob {
  public:
    ConvertJob(const ConvertOptions& options, const StandardStreams& streams)
        : options_(options), streams_(streams), progress_(!options.quiet),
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
            say(QString::fromLocal8Bit(error.what()));
        }
        progress_.clear();
        return status_;
    }

  private:
    void say(const QString& text) {
        progress_.clear();
        std::fprintf(stderr, "radixmill: %s\n", text.toLocal8Bit().constData());
        status_ = 1;
    }

    static QString nameOf(const QString& argument) {
        if (argument.isEmpty())
            return QStringLiteral("''");
        return argument == QLatin1String("-") ? QStringLiteral("<stdin>") : argument;
    }

    // Reads `in` line by line (at most `limit` lines) and hands each to
    // `onLine`; copies every block into `copy` when given. A read error is
    // named and ends this input; true when the input was read.
    template <class OnLine>
    bool eachLine(BlockSource& in, const QString& name, std::uint64_t limit, OnLine&& onLine,
                  Spool* copy = nullptr) {
        LineReader reader(MaxNumberBytes);
        LineReader::Line line;
        bool waited = false;
        try {
            for (;;) {
                // A pipe or a terminal that hands over less than a block
                // gets its rows at once, not when the buffer is full.
                if (waited && output_)
                    writing([&] { output_->flush(); });
                const std::size_t got = in.read(block_.data(), block_.size());
                waited = got < block_.size();
                if (got == 0)
                    reader.finish();
                else
                    reader.feed(std::string_view(block_.data(), got));
                if (copy && got > 0)
                    copy->append(block_.data(), got);
                while (line.number < limit && reader.next(line)) {
                    onLine(line);
                    ++done_;
                }
                progress_.update(done_);
                if (got == 0 || line.number >= limit)
                    return true;
            }
        } catch (const BrokenPipe&) {
            throw;
        } catch (const SpoolError&) {
            throw;
        } catch (const std::exception& error) {
            say(name + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
            return line.number > 0;
        }
    }

    // Converts a line into row_, naming a failure.
    void convert(const LineReader::Line& line, const QString& name) {
        conversion_.convert(line, row_);
        if (!row_.failure.isEmpty())
            // One argument, so a "%" in a file name is never taken for a marker.
            say(QStringLiteral("%1:%2: %3").arg(name, QString::number(line.number), row_.failure));
    }

    std::unique_ptr<InputStream> open(const QString& argument) {
        try {
            return std::make_unique<InputStream>(argument, streams_);
        } catch (const std::exception& error) {
            say(nameOf(argument) + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
            return nullptr;
        }
    }

    bool openOutput() {
        try {
            output_ = std::make_unique<OutputStream>(options_.output, streams_);
        } catch (const std::exception& error) {
            say(nameOfOutput() + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
            return false;
        }
        // An output written straight into a file would empty an input that
        // is that same file before it is read (or read again): refused
        // before a byte is written. A replaced file takes its new content
        // only at the end, so reading it meanwhile is safe.
        const auto written = output_->writtenInPlace();
        for (const QString& argument : options_.inputs) {
            if (written && RegularFileOf(argument, streams_) == written) {
                say(nameOf(argument) + QStringLiteral(": input file is output file"));
                output_.reset();
                return false;
            }
        }
        return true;
    }

    QString nameOfOutput() const {
        return options_.output.isEmpty() || options_.output == QLatin1String("-")
                   ? QStringLiteral("standard output")
                   : options_.output;
    }

    // Runs `write`; a failure of the output is named and stops the job.
    template <class Write> void writing(Write&& write) {
        try {
            write();
        } catch (const BrokenPipe&) {
            throw;
        } catch (const std::exception& error) {
            say(output_->name() + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
            throw OutputFailed();
        }
    }

    void streamResults();
    void measureThenWrite();
    void measure(std::vector<Measured>& inputs, Widths& widths, bool& anyRead);
    void writePadded(std::vector<Measured>& inputs, const Widths& widths);
    void appendCell(std::u16string_view text, std::size_t width);
    void appendPaddedRow(const Widths& widths, std::string_view result);

    const ConvertOptions& options_;
    const StandardStreams& streams_;
    ProgressLine progress_;
    LineConversion conversion_;
    TextEncoding encoding_;
    std::u16string kind_;
    std::string kindCell_;
    std::vector<char> block_;
    ConvertedLine row_;
    std::unique_ptr<OutputStream> output_;
    // Pass one's results, in order, one per line.
    std::unique_ptr<Spool> results_;
    std::string resultsBuffer_;
    std::uint64_t done_ = 0;
    int status_ = 0;
};

void ConvertJob::streamResults() {
    if (!openOutput())
        return;
    progress_.stage(QStringLiteral("converted"));
    bool anyRead = false;
    for (const QString& argument : options_.inputs) {
        const auto in = open(argument);
        if (!in)
            continue;
        const QString name = nameOf(argument);
        anyRead |= eachLine(*in, name, UINT64_MAX, [&](const LineReader::Line& line) {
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
    std::vector<Measured> inputs;
    Widths widths;
    bool anyRead = false;
    progress_.stage(QStringLiteral("measured"));
    measure(inputs, widths, anyRead);
    if (!anyRead || !openOutput())
        return;
    progress_.stage(QStringLiteral("written"));
    done_ = 0;
    writePadded(inputs, widths);
    writing([&] { output_->finish(); });
}

void ConvertJob::measure(std::vector<Measured>& inputs, Widths& widths, bool& anyRead) {
    // The file form measures its header texts too; the clipboard form only
    // the rows.
    const bool file = options_.form == OutputForm::File;
    widths.number = file ? QStringLiteral("Number(s)").size() : 0;
    widths.kind =
        std::max<std::size_t>(file ? QStringLiteral("Conversion").size() : 0, kind_.size());
    widths.result = file ? QStringLiteral("Result").size() : 0;
    results_ = std::make_unique<Spool>("the results of the first pass");
    for (const QString& argument : options_.inputs) {
        const auto in = open(argument);
        if (!in)
            continue;
        Measured measured{argument, 0, nullptr};
        if (!in->canReadAgain())
            measured.spool = std::make_unique<Spool>("a copy of the input");
        const QString name = nameOf(argument);
        const bool read = eachLine(
            *in, name, UINT64_MAX,
            [&](const LineReader::Line& line) {
                convert(line, name);
                widths.number = std::max(widths.number, row_.number.size());
                widths.result = std::max(widths.result, row_.result.size());
                measured.lines = line.number;
                // The results wait for pass two, which then converts nothing.
                encoding_.append(resultsBuffer_, row_.result);
                resultsBuffer_ += '\n';
                if (resultsBuffer_.size() >= BlockSize) {
                    results_->append(resultsBuffer_.data(), resultsBuffer_.size());
                    resultsBuffer_.clear();
                }
            },
            measured.spool.get());
        anyRead |= read;
        if (read)
            inputs.push_back(std::move(measured));
    }
    results_->append(resultsBuffer_.data(), resultsBuffer_.size());
    resultsBuffer_ = std::string();
}

void ConvertJob::writePadded(std::vector<Measured>& inputs, const Widths& widths) {
    if (options_.form == OutputForm::File) {
        appendCell(u"Number(s)", widths.number);
        appendCell(u"Conversion", widths.kind);
        appendCell(u"Result", widths.result);
        output_->buffer() += "\r\n";
    }
    // The "Conversion" cell is the same on every row.
    encoding_.append(kindCell_, kind_);
    kindCell_.append(widths.kind - kind_.size(), ' ');
    kindCell_ += '\t';
    const auto resultsIn = results_->replay();
    LinePuller results(*resultsIn);
    LineReader::Line result;
    for (Measured& measured : inputs) {
        // Pass two reads no more lines than pass one measured.
        std::unique_ptr<BlockSource> in;
        if (measured.spool)
            in = measured.spool->replay();
        else if (!(in = open(measured.argument)))
            continue;
        const QString name = nameOf(measured.argument);
        std::uint64_t written = 0;
        eachLine(*in, name, measured.lines, [&](const LineReader::Line& line) {
            conversion_.number(line, row_.number);
            if (!results.next(result))
                result.text = {};
            ++written;
            appendPaddedRow(widths, result.text);
            writing([&] { output_->flushIfFull(); });
        });
        // An input that now ends early leaves its other results unused.
        while (written < measured.lines && results.next(result))
            ++written;
    }
}

// A cell: the text, spaces up to the column's width, a TAB.
void ConvertJob::appendCell(std::u16string_view text, std::size_t width) {
    std::string& out = output_->buffer();
    encoding_.append(out, text);
    if (width > text.size())
        out.append(width - text.size(), ' ');
    out += '\t';
}

// `result` is the encoded result, all digits.
void ConvertJob::appendPaddedRow(const Widths& widths, std::string_view result) {
    appendCell(row_.number, widths.number);
    std::string& out = output_->buffer();
    out += kindCell_;
    out += result;
    // The copied form drops the last cell's padding and TAB; a result never
    // ends in a space, so nothing more goes.
    if (options_.form == OutputForm::File) {
        if (widths.result > result.size())
            out.append(widths.result - result.size(), ' ');
        out += '\t';
    }
    out += "\r\n";
}

} // namespace

int RunConvert(const ConvertOptions& options, const StandardStreams& streams) {
    return ConvertJob(options, streams).run();
}

} // namespace radixmill
