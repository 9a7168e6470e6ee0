// SPDX-License-Identifier: MIT
#include "settings/settings_ini_lines.h"

#include <algorithm>
#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace radixmill::ini {

namespace {

bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || isLineBreak(c);
}

// What QByteArrayView::trimmed() takes away.
bool isBlank(char c) {
    return isSpace(c) || c == '\v' || c == '\f';
}

constexpr std::array<bool, 256> SpecialBytes = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : {'\n', '\r', '"', ';', '=', '\\'})
        special[c] = true;
    return special;
}();

// Between quotes ";" and "=" are plain text: a quoted list of ten million
// entries has a ";" every few bytes.
constexpr std::array<bool, 256> QuotedSpecialBytes = [] {
    std::array<bool, 256> special = SpecialBytes;
    special[';'] = special['='] = false;
    return special;
}();

bool isSpecial(char c, bool quoted = false) {
    return (quoted ? QuotedSpecialBytes : SpecialBytes)[static_cast<unsigned char>(c)];
}

// Where the first special byte at or after `i` is (or `n`): sixteen bytes
// at a time where the processor allows, since a value of hundreds of
// megabytes passes here.
qsizetype skipPlain(const char* d, qsizetype i, qsizetype n, bool quoted) {
#ifdef __SSE2__
    // Outside quotes ";" and "=" count too (the last two).
    const __m128i specials[] = {_mm_set1_epi8('\n'), _mm_set1_epi8('\r'), _mm_set1_epi8('"'),
                                _mm_set1_epi8('\\'), _mm_set1_epi8(';'),  _mm_set1_epi8('=')};
    const std::size_t count = quoted ? 4 : 6;
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i hits = _mm_setzero_si128();
        for (std::size_t s = 0; s < count; ++s)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, specials[s]));
        if (const int mask = _mm_movemask_epi8(hits))
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (i < n && !isSpecial(d[i], quoted))
        ++i;
    return i;
}

} // namespace

void LineCutter::cutWhole(QByteArrayView file, qsizetype at, const Take& take, LineCutter& cutter) {
    cutter.whole_ = file;
    cutter.wholeAt_ = at;
    cutter.feed(file, take);
    cutter.finish(take);
}

void LineCutter::feed(QByteArrayView block, const Take& take) {
    const char* const d = block.data();
    const qsizetype n = block.size();
    for (qsizetype i = 0; i < n;) {
        if (phase_ == Phase::InLine && tail_ == Tail::None && !isSpecial(d[i], inQuotes_)) {
            // Ordinary bytes in bulk: a long value passes here.
            const qsizetype j = skipPlain(d, i, n, inQuotes_);
            keepHead(d + i, j - i);
            previous_ = d[j - 1];
            i = j;
            continue;
        }
        step(d[i], fed_ + i, take);
        ++i;
    }
    for (qsizetype j = n - 1; j >= 0; --j)
        if (!isBlank(d[j])) {
            lastNonBlank_ = fed_ + j;
            break;
        }
    if (n > 0)
        lastByte_ = d[n - 1];
    fed_ += n;
}

void LineCutter::step(char c, qsizetype at, const Take& take) {
    if (tail_ != Tail::None)
        tail(c, at, take);
    switch (phase_) {
    case Phase::Leading:
        if (!isSpace(c)) {
            startLine(at);
            inLine(c, at, take);
        }
        break;
    case Phase::Comment:
        if (isLineBreak(c))
            phase_ = Phase::Leading;
        break;
    case Phase::InLine:
        inLine(c, at, take);
        break;
    case Phase::Escape:
        // A "\" takes the next byte, whatever it is; a CR LF or LF CR pair
        // counts as one.
        keepHead(&c, 1);
        escaped_ = c;
        phase_ = isLineBreak(c) ? Phase::EscapePair : Phase::InLine;
        break;
    case Phase::EscapePair:
        phase_ = Phase::InLine;
        if (isLineBreak(c) && c != escaped_)
            keepHead(&c, 1);
        else
            inLine(c, at, take);
        break;
    }
    previous_ = c;
}

void LineCutter::startLine(qsizetype at) {
    line_ = LogicalLine();
    line_.start = at;
    line_.breakBeforeStart = isLineBreak(previous_);
    inQuotes_ = false;
    head_.clear();
    phase_ = Phase::InLine;
}

void LineCutter::inLine(char c, qsizetype at, const Take& take) {
    const bool inValue = line_.equals != -1;
    if (c == '=' && !inQuotes_ && !inValue) {
        line_.equals = at;
    } else if (c == '\\') {
        phase_ = Phase::Escape;
        line_.valueEscapes |= inValue;
    } else if (c == '"') {
        inQuotes_ = !inQuotes_;
        line_.valueQuotes = std::min(3, line_.valueQuotes + (inValue ? 1 : 0));
    }
    if (!isLineBreak(c) && c != ';') {
        keepHead(&c, 1);
        return;
    }
    if (at == line_.start) { // ";" opening a comment line (no line starts at a break)
        phase_ = c == ';' ? Phase::Comment : Phase::InLine;
        line_.start += c == ';' ? 0 : 1;
        return;
    }
    if (inQuotes_) {
        keepHead(&c, 1);
        return;
    }
    // The byte that ends the line is also where what follows it starts.
    endLine(at, c != ';');
    tail(c, at, take);
    phase_ = Phase::Leading;
    if (c == ';') {
        startLine(at);
        phase_ = Phase::Comment;
    }
}

void LineCutter::endLine(qsizetype at, bool atBreak) {
    ended_ = line_;
    ended_.end = at;
    ended_.inQuotes = inQuotes_;
    ended_.replaceEnd = at;
    std::swap(endedHead_, head_);
    tail_ = atBreak ? Tail::AtBreak : Tail::ToBreak;
}

void LineCutter::tail(char c, qsizetype at, const Take& take) {
    // The physical line goes on past a comment to its line break, which
    // is CR, LF, or CR LF.
    switch (tail_) {
    case Tail::ToBreak:
        if (!isLineBreak(c))
            return;
        ended_.replaceEnd = at;
        [[fallthrough]];
    case Tail::AtBreak:
        if (c == '\r')
            tail_ = Tail::AfterCr;
        else
            handOver(at + 1, true, take);
        return;
    case Tail::AfterCr:
        handOver(c == '\n' ? at + 1 : at, true, take);
        return;
    case Tail::None:
        return;
    }
}

void LineCutter::handOver(qsizetype breakEnd, bool breakBefore, const Take& take) {
    tail_ = Tail::None;
    ended_.breakEnd = breakEnd;
    ended_.breakBeforeBreakEnd = breakBefore;
    const qsizetype length = ended_.end - ended_.start;
    if (!whole_.isNull()) {
        ended_.head = whole_.sliced(ended_.start - wholeAt_, length);
        ended_.whole = true;
    } else {
        ended_.head = endedHead_;
        ended_.whole = endedHead_.size() == length;
    }
    take(ended_);
}

void LineCutter::keepHead(const char* from, qsizetype count) {
    if (whole_.isNull() && head_.size() < keep_)
        head_.append(from, std::min(count, keep_ - head_.size()));
}

void LineCutter::finish(const Take& take) {
    const bool lastIsBreak = endsInLineBreak();
    if (tail_ == Tail::ToBreak) {
        ended_.replaceEnd = fed_;
        handOver(fed_, lastIsBreak, take);
    } else if (tail_ == Tail::AfterCr) {
        handOver(fed_, true, take);
    }
    if (phase_ == Phase::Leading || phase_ == Phase::Comment)
        return;
    // The last line runs to the end of the file.
    line_.danglingEscape =
        phase_ == Phase::Escape || (phase_ == Phase::EscapePair && escaped_ == '\r');
    endLine(fed_, false);
    ended_.replaceEnd = fed_;
    handOver(fed_, lastIsBreak, take);
    phase_ = Phase::Leading;
}

} // namespace radixmill::ini
