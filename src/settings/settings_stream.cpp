// SPDX-License-Identifier: MIT
#include "settings/settings_stream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <QElapsedTimer>
#include <QStringDecoder>
#include <utility>
#include <vector>

namespace radixmill {

namespace {

constexpr qsizetype Block = 1 << 20;

bool isAscii(QByteArrayView bytes) {
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Where in a value's raw bytes its text lies, when the value is one quoted
// string with nothing escaped and no "@" form: then the bytes between the
// quotes are the text, in UTF-8, as QSettings reads it back.
struct PlainValue {
    qsizetype from = 0, to = 0;
};

std::optional<PlainValue> plainValue(const SettingsFileReader& file, const ini::KeyScan& scan) {
    if (!scan.valueBegin || scan.valueQuotes != 2 || scan.valueEscapes)
        return std::nullopt;
    constexpr qsizetype Look = 64;
    const qsizetype begin = *scan.valueBegin, end = scan.valueEnd;
    char head[Look], tail[Look];
    const qsizetype headSize = file.readAt(begin, head, std::min(Look, end - begin));
    const qsizetype tailFrom = std::max(begin, end - Look);
    const qsizetype tailSize = file.readAt(tailFrom, tail, end - tailFrom);
    qsizetype open = 0, close = tailSize;
    while (open < headSize && (head[open] == ' ' || head[open] == '\t'))
        ++open;
    while (close > 0 && (tail[close - 1] == ' ' || tail[close - 1] == '\t'))
        --close;
    if (open == headSize || head[open] != '"' || close == 0 || tail[close - 1] != '"')
        return std::nullopt;
    PlainValue plain{begin + open + 1, tailFrom + close - 1};
    if (plain.to < plain.from)
        return std::nullopt; // the same quote seen from both ends
    if (plain.to > plain.from) {
        // A "@" form; a byte order mark, which a whole reading drops at the
        // start; a character cut off at the end, which it would drop too.
        const char first = head[open + 1], last = tail[close - 2];
        if (first == '@' || first == '\xef' || static_cast<unsigned char>(last) >= 0x80)
            return std::nullopt;
    }
    return plain;
}

// The pieces of a value read from the file as they are asked for.
class FilePieces : public ValuePieces {
  public:
    FilePieces(QString path, QString section, QString key, char16_t boundary,
               SettingsProblem problem)
        : path_(std::move(path)), section_(std::move(section)), key_(std::move(key)),
          boundary_(boundary), problem_(std::move(problem)) {}

    bool next(ListText& piece) override {
        piece = {};
        try {
            return step(piece);
        } catch (const SettingsFileError& error) {
            problem_(QString::fromLocal8Bit(error.what()));
            state_ = State::Done;
            return false;
        }
    }

  private:
    enum class State { Open, Scanning, Plain, Text, Done };

    bool step(ListText& piece) {
        switch (state_) {
        case State::Open:
            if (std::optional<SettingsFileReader> opened = SettingsFileReader::open(path_))
                file_.emplace(std::move(*opened));
            state_ = file_ ? State::Scanning : State::Done;
            scan_ = std::make_unique<ini::KeyScanStream>(section_, key_);
            block_.resize(Block);
            return file_.has_value();
        case State::Scanning:
            scanBlock();
            return true;
        case State::Plain:
            return plainPiece(piece);
        case State::Text:
            return whole_->next(piece);
        case State::Done:
            return false;
        }
        return false;
    }

    // One block of the file through the scan; at its end, where the value is.
    void scanBlock() {
        const qsizetype got = file_->readAt(scanned_, block_.data(), Block);
        if (got > 0) {
            scan_->feed(QByteArrayView(block_.constData(), got));
            scanned_ += got;
            return;
        }
        std::optional<ini::KeyScan> scan = scan_->finish();
        if (!scan)
            scan = ini::ScanForKey(file_->readAll(), section_, key_);
        settle(*scan);
    }

    void settle(const ini::KeyScan& scan) {
        block_ = QByteArray();
        if (HoldsNoSettings(scan))
            problem_(QString::fromLatin1(NoSettingsReason));
        state_ = State::Done;
        if (!scan.valueBegin)
            return;
        if (const std::optional<PlainValue> plain = plainValue(*file_, scan)) {
            at_ = plain->from;
            to_ = plain->to;
            state_ = State::Plain;
            return;
        }
        // Escapes, a list, an "@" form: the value is decoded whole.
        QByteArray raw;
        file_->readRange(*scan.valueBegin, scan.valueEnd, [&](QByteArrayView b) { raw += b; });
        whole_ =
            std::make_unique<TextPieces>(ini::DecodeValue(raw).text.value_or(QString()), boundary_);
        state_ = State::Text;
    }

    bool plainPiece(ListText& piece);

    QString path_, section_, key_;
    char16_t boundary_;
    SettingsProblem problem_;
    State state_ = State::Open;
    std::optional<SettingsFileReader> file_;
    std::unique_ptr<ini::KeyScanStream> scan_;
    qsizetype scanned_ = 0, at_ = 0, to_ = 0, held_ = 0, handedOut_ = 0;
    QByteArray block_;       // the scan's block of the file
    std::vector<char> text_; // the value's bytes read and not handed out yet
    QString decoded_;
    QStringDecoder decode_{QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom};
    std::unique_ptr<TextPieces> whole_;
};

bool FilePieces::plainPiece(ListText& piece) {
    // The bytes after the last piece handed out move to the front; the
    // buffer keeps its room, so reading a long value allocates nothing.
    if (handedOut_ > 0) {
        std::memmove(text_.data(), text_.data() + handedOut_, std::size_t(held_ - handedOut_));
        held_ -= handedOut_;
        handedOut_ = 0;
    }
    const char boundary = static_cast<char>(boundary_);
    qsizetype cut = 0;
    // Each byte is looked at once: a long text without a boundary grows the
    // buffer a block at a time, and only the new block is looked through.
    qsizetype searched = 0;
    for (;;) {
        if (at_ < to_) {
            // The next block, after a text not yet ended.
            const qsizetype want = std::min(Block, to_ - at_);
            if (qsizetype(text_.size()) < held_ + want)
                text_.resize(std::size_t(held_ + want));
            const qsizetype got = file_->readAt(at_, text_.data() + held_, want);
            held_ += got;
            at_ = got > 0 ? at_ + got : to_; // a file cut short ends the value
        }
        const QByteArrayView fresh(text_.data() + searched, held_ - searched);
        if (const qsizetype last = fresh.lastIndexOf(boundary); last >= 0) {
            cut = searched + last + 1;
            break;
        }
        searched = held_;
        if (at_ >= to_) {
            cut = held_;
            break;
        }
    }
    if (cut == 0) {
        state_ = State::Done;
        return false;
    }
    const QByteArrayView bytes(text_.data(), cut);
    handedOut_ = cut;
    if (isAscii(bytes)) {
        piece = QLatin1StringView(bytes);
        return true;
    }
    decoded_ = decode_(bytes);
    piece = QStringView(decoded_);
    return true;
}

// The new file's bytes, gathered into blocks: the former file's bytes
// before and after the value, the new value between. While the new value
// matches the former one byte for byte nothing is written, and a file that
// would come out the same is not replaced at all.
class FileWriter {
  public:
    FileWriter(const SettingsPut& put, const SettingsFileReader* former,
               const std::function<void()>& letEventsIn)
        : put_(put), formerFile_(former), letEventsIn_(letEventsIn) {
        sinceEvents_.start();
    }

    QByteArray& buffer() { return buffer_; }
    void flushIfFull() {
        if (buffer_.size() >= Block)
            flush();
    }
    // The former file's bytes from `from` up to `to` (-1: its end).
    void copy(qsizetype from, qsizetype to) {
        flush();
        formerFile_->readRange(from, to, [&](QByteArrayView block) {
            put_(block);
            breathe();
        });
    }
    // What is written from now on is held back while it matches the former
    // file from `from` up to `to`; the former bytes up to `from` come first.
    void compareWith(qsizetype from, qsizetype to) {
        comparing_ = true;
        compared_ = from;
        compareEnd_ = to;
    }
    // Ends the comparison: true when what came matched the former bytes
    // exactly (nothing was written); else what was held back is written.
    bool matched() {
        flush();
        if (!comparing_)
            return false;
        comparing_ = false;
        if (compared_ == compareEnd_)
            return true;
        copy(0, compared_);
        return false;
    }
    void flush();

  private:
    void breathe() {
        if (letEventsIn_ && sinceEvents_.elapsed() >= 20) {
            letEventsIn_();
            sinceEvents_.restart();
        }
    }
    bool matchesFormer() {
        if (buffer_.size() > compareEnd_ - compared_)
            return false;
        formerBytes_.resize(buffer_.size());
        return formerFile_->readAt(compared_, formerBytes_.data(), buffer_.size()) ==
                   buffer_.size() &&
               formerBytes_ == buffer_;
    }

    const SettingsPut& put_;
    const SettingsFileReader* formerFile_;
    const std::function<void()>& letEventsIn_;
    QElapsedTimer sinceEvents_;
    QByteArray buffer_, formerBytes_;
    bool comparing_ = false;
    qsizetype compared_ = 0, compareEnd_ = 0;
};

void FileWriter::flush() {
    if (buffer_.isEmpty())
        return;
    if (comparing_) {
        if (matchesFormer()) {
            compared_ += buffer_.size();
            buffer_.resize(0);
            breathe();
            return;
        }
        // The first difference: what matched is the former file's own.
        comparing_ = false;
        const QByteArray held = std::exchange(buffer_, QByteArray());
        copy(0, compared_);
        buffer_ = held;
    }
    put_(buffer_);
    buffer_.resize(0); // keeps its room: it fills up again at once
    breathe();
}

// A long text goes in slices, so the buffer never grows past a block and
// a slice.
void putSliced(FileWriter& out, ini::ValueEncoder& encoder, ListText piece,
               ini::ValueEncoder::Form form) {
    constexpr qsizetype Slice = 1 << 16;
    for (qsizetype at = 0; at < piece.size(); at += Slice) {
        encoder.put(piece.sliced(at, std::min(Slice, piece.size() - at)));
        out.flushIfFull();
    }
    if (form.semicolonAfterEachPiece)
        encoder.putSemicolon();
}

void writeValue(FileWriter& out, ini::ValueEncoder::Form form, const NextPieces& next) {
    // A batch of short entries adds at most a few hundred kilobytes to the
    // buffer before it is flushed.
    std::array<ListText, 256> batch;
    ini::ValueEncoder encoder(out.buffer(), form);
    for (qsizetype n; (n = next(batch)) > 0;) {
        const auto pieces = std::span<const ListText>(batch).first(std::size_t(n));
        for (std::size_t at = 0; at < pieces.size();) {
            std::size_t end = at;
            while (form.semicolonAfterEachPiece && end < pieces.size() &&
                   pieces[end].size() <= ini::ValueEncoder::ShortEntry)
                ++end;
            if (end > at) {
                encoder.putEntries(pieces.subspan(at, end - at));
                at = end;
            } else {
                putSliced(out, encoder, pieces[at++], form);
            }
        }
        out.flushIfFull();
    }
    encoder.finish();
}

} // namespace

const char* const NoSettingsReason = "nothing in it can be read as settings; it is kept as it is";

bool HoldsNoSettings(const ini::KeyScan& scan) {
    return !scan.anySettings && scan.strayBesidesMark;
}

bool TextPieces::next(ListText& piece) {
    if (at_ >= text_.size())
        return false;
    const QStringView text(text_);
    const qsizetype end = std::min(text.size(), at_ + Block);
    qsizetype cut = end == text.size() ? end : text.first(end).lastIndexOf(boundary_) + 1;
    if (cut <= at_) {
        const qsizetype later = text.indexOf(boundary_, end);
        cut = later < 0 ? text.size() : later + 1;
    }
    piece = text.sliced(at_, cut - at_);
    at_ = cut;
    return true;
}

ini::KeyScan ScanSettingsFile(const SettingsFileReader& file, QStringView section,
                              QStringView key) {
    ini::KeyScanStream stream(section, key);
    file.readRange(0, -1, [&](QByteArrayView block) { stream.feed(block); });
    if (std::optional<ini::KeyScan> scan = stream.finish())
        return std::move(*scan);
    return ini::ScanForKey(file.readAll(), section, key);
}

std::unique_ptr<ValuePieces> FileValuePieces(const QString& path, const QString& section,
                                             const QString& key, char16_t boundary,
                                             SettingsProblem problem) {
    return std::make_unique<FilePieces>(path, section, key, boundary, std::move(problem));
}

} // namespace radixmill

namespace radixmill {

void WriteFileValue(const QString& path, QStringView section, QStringView key,
                    ini::ValueEncoder::Form form, const NextPieces& next,
                    const std::function<void()>& letEventsIn) {
    std::optional<SettingsFileReader> former = SettingsFileReader::open(path);
    const ini::KeyScan scan =
        former ? ScanSettingsFile(*former, section, key) : ini::ScanForKey({}, section, key);
    if (HoldsNoSettings(scan))
        throw SettingsFileError(NoSettingsReason);
    bool replaced = false;
    ReplaceSettingsFile(path, [&](const SettingsPut& put) {
        FileWriter out(put, former ? &*former : nullptr, letEventsIn);
        if (scan.valueBegin) {
            out.compareWith(*scan.valueBegin, scan.valueEnd);
        } else {
            if (former)
                out.copy(0, scan.insertAt);
            out.buffer() += scan.insertPrefix;
            ini::AppendEncodedKey(out.buffer(), key);
            out.buffer() += '=';
        }
        writeValue(out, form, next);
        if (out.matched())
            return false; // the file holds this value already
        if (!scan.valueBegin) {
            out.buffer() += '\n';
            out.buffer() += scan.insertSuffix;
        }
        if (former)
            out.copy(scan.valueBegin ? scan.replaceEnd : scan.insertAt, -1);
        out.flush();
        replaced = true;
        return true;
    });
    if (former && replaced)
        std::move(*former).closeReplaced();
}

} // namespace radixmill
