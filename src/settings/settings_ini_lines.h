// SPDX-License-Identifier: MIT
// The settings file cut into logical lines as QSettings cuts it, a block of
// bytes at a time: leading blanks and ";" comment lines skipped, a line
// ended by a line break outside quotes (a "\" joins the next physical line)
// or by a ";" outside quotes, which starts a comment. Only the start of a
// long line is kept, so a value of a gigabyte is cut in a few kilobytes.
#pragma once

#include <functional>
#include <QByteArray>
#include <QByteArrayView>

namespace radixmill::ini {

// One logical line; positions are byte offsets in the file.
struct LogicalLine {
    qsizetype start = 0, end = 0;
    qsizetype equals = -1; // the first "=" outside quotes, or -1
    // After the "=": how many quotes (counted up to 3), and whether a "\".
    int valueQuotes = 0;
    bool valueEscapes = false;
    // How the line left off at the end of the file: inside quotes, or after
    // a "\" that would take a byte written after it.
    bool inQuotes = false, danglingEscape = false;
    // Where the physical line ends, past a comment that follows the line:
    // before its line break, and after it.
    qsizetype replaceEnd = 0, breakEnd = 0;
    // Whether the byte before `start`, and the one before `breakEnd`, is a
    // line break.
    bool breakBeforeStart = false, breakBeforeBreakEnd = false;
    // The line's first bytes, valid during the call that hands the line
    // over: all of them when `whole`.
    QByteArrayView head;
    bool whole = false;
};

class LineCutter {
  public:
    using Take = std::function<void(const LogicalLine&)>;

    // Keeps at most `keep` bytes of a line's head; the first byte fed is
    // the file's byte `at`.
    explicit LineCutter(qsizetype keep, qsizetype at = 0) : keep_(keep), fed_(at) {}
    // For a file held whole: `file` holds the bytes from `at` on, all fed at
    // once, and heads are views into it rather than copies.
    static void cutWhole(QByteArrayView file, qsizetype at, const Take& take, LineCutter& cutter);

    // The bytes after those fed before; `take` gets each line whose end
    // they settle.
    void feed(QByteArrayView block, const Take& take);
    // After the last block: the lines still open.
    void finish(const Take& take);

    // Bytes fed so far.
    qsizetype size() const { return fed_; }
    // Where the last byte that is not blank (space, tab, line break, form
    // feed, vertical tab) is; -1 for none.
    qsizetype lastNonBlank() const { return lastNonBlank_; }
    bool endsInLineBreak() const { return lastByte_ == '\n' || lastByte_ == '\r'; }

  private:
    enum class Phase { Leading, Comment, InLine, Escape, EscapePair };
    // Past a line's end: finding where its physical line ends.
    enum class Tail { None, ToBreak, AtBreak, AfterCr };

    void step(char c, qsizetype at, const Take& take);
    void inLine(char c, qsizetype at, const Take& take);
    void startLine(qsizetype at);
    void endLine(qsizetype at, bool atBreak);
    void tail(char c, qsizetype at, const Take& take);
    void handOver(qsizetype breakEnd, bool breakBefore, const Take& take);
    void keepHead(const char* from, qsizetype count);

    qsizetype keep_;
    qsizetype fed_, lastNonBlank_ = -1;
    char lastByte_ = 0, previous_ = 0;
    Phase phase_ = Phase::Leading;
    bool inQuotes_ = false;
    char escaped_ = 0; // the byte a "\" took, when it may pair with the next
    LogicalLine line_;
    QByteArray head_;
    // A line that has ended, waiting for its physical end.
    Tail tail_ = Tail::None;
    LogicalLine ended_;
    QByteArray endedHead_;
    // Set while feeding a whole file at once: heads are views into it.
    QByteArrayView whole_;
    qsizetype wholeAt_ = 0;
};

} // namespace radixmill::ini
