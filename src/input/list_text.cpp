// SPDX-License-Identifier: MIT
#include "input/list_text.h"

#include "input/line_reader.h"

#include <cstring>

namespace radixmill {

namespace {

// Lines between two looks at the clock.
constexpr std::size_t LinesPerCheck = 4096;

// The first CR or LF at or after `from`, or `end`; each is looked for again
// only once passed, so a text without CRs is searched for them once.
class LineEnds {
  public:
    explicit LineEnds(const char* end) : end_(end) {}
    const char* next(const char* from) {
        if (!cr_ || (cr_ != end_ && cr_ < from))
            cr_ = find(from, '\r');
        if (!lf_ || (lf_ != end_ && lf_ < from))
            lf_ = find(from, '\n');
        return std::min(cr_, lf_);
    }

  private:
    const char* find(const char* from, char c) const {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
        return at ? static_cast<const char*>(at) : end_;
    }
    const char* end_;
    const char* cr_ = nullptr; // not looked for yet
    const char* lf_ = nullptr;
};

} // namespace

ListTextAppender::ListTextAppender(ListModel& list, EventPump& events,
                                   std::chrono::milliseconds pumpEvery)
    : list_(list), events_(events), pumpEvery_(pumpEvery),
      // Each line is decoded on its own: a byte order mark is left out only
      // at the start of the file (below), as a reading of the whole file would.
      decode_(QStringConverter::System,
              QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom) {
    sincePump_.start();
}

void ListTextAppender::handOver() {
    list_.appendRows(batch_);
    batch_.clear();
    decoded_.clear();
}

void ListTextAppender::breathe() {
    if (sincePump_.elapsed() < pumpEvery_.count())
        return;
    handOver();
    events_.processEvents();
    sincePump_.restart();
}

void ListTextAppender::entry(std::string_view line) {
    if (IsAscii(line)) {
        batch_.emplace_back(QLatin1StringView(line.data(), static_cast<qsizetype>(line.size())));
    } else {
        decoded_.push_back(
            decode_(QByteArrayView(line.data(), static_cast<qsizetype>(line.size()))));
        batch_.emplace_back(QStringView(decoded_.back()));
    }
    if (++sinceCheck_ == LinesPerCheck) {
        sinceCheck_ = 0;
        breathe();
    }
}

std::size_t ListTextAppender::append(std::string_view bytes, bool last) {
    std::size_t skipped = 0;
    if (atStart_) {
        if (!last && bytes.size() < Utf8ByteOrderMark.size() &&
            Utf8ByteOrderMark.starts_with(bytes))
            return 0; // a mark, perhaps: wait for the rest of it
        atStart_ = false;
        if (bytes.starts_with(Utf8ByteOrderMark))
            skipped = Utf8ByteOrderMark.size();
    }
    const char* const end = bytes.data() + bytes.size();
    const char* at = bytes.data() + skipped;
    LineEnds ends(end);
    for (const char* eol = ends.next(at); eol != end; eol = ends.next(at)) {
        const bool lineFeed = *eol == '\n';
        if (!lineFeed && eol + 1 == end && !last)
            break; // a CR at the end: an LF may follow it
        if (lineFeed)
            breathe(); // the entries before are in the list by then
        entry(std::string_view(at, static_cast<std::size_t>(eol - at)));
        at = eol + 1;
        if (!lineFeed && at != end && *at == '\n')
            ++at;
        endsInLineFeed_ = lineFeed;
    }
    if (last && (at != end || endsInLineFeed_)) {
        // Text after the last line end is an entry, and so is the empty text
        // after a lone LF at the very end.
        entry(std::string_view(at, static_cast<std::size_t>(end - at)));
        at = end;
        endsInLineFeed_ = false;
    }
    handOver();
    return static_cast<std::size_t>(at - bytes.data());
}

} // namespace radixmill
