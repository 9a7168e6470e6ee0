// SPDX-License-Identifier: MIT
// The results table as text, in two forms built by one set of rules: the
// file form (a header line, widths measured over headers and all rows) and
// the clipboard form (no header, widths over rows only, no padding or TAB at
// the end of a line). Only checked rows are written; every cell is padded
// with spaces to its column's width and followed by a TAB; lines end in
// CR LF; nothing is quoted.
//
// The rules (PaddedLayout) serve both front ends: the window renders its
// table with them (RenderResults), the command line streams its rows
// through them, so the two can never drift apart.
#pragma once

#include "core/list_columns.h"
#include "core/list_model.h"
#include "core/platform.h"

#include <array>
#include <chrono>
#include <iterator>
#include <QStringView>
#include <string_view>

namespace radixmill {

enum class ResultsForm { File, Clipboard };

// Where the cells of one form go. `Out` appends text of the kind the caller
// holds with `text(view)` and a run of one ASCII character with
// `ascii(char, count)`; `View` is QStringView or, for text already encoded,
// std::string_view (its length in characters then comes separately).
class PaddedLayout {
  public:
    explicit PaddedLayout(ResultsForm form) : file_(form == ResultsForm::File) {}

    bool hasHeaderLine() const { return file_; }
    // The width a column starts from before its cells are measured: the
    // file form counts the header, the clipboard form does not.
    int startWidth(QStringView header) const { return file_ ? widthOf(header.size()) : 0; }
    // The width a text of `length` characters needs. Widths are counted in
    // 16 bits like every text the engine counts: past MaxTextLength an
    // overflow error.
    static int widthOf(qsizetype length);

    // One cell: the text, spaces up to `width`, a TAB. The clipboard form's
    // last cell keeps neither its padding nor its TAB nor trailing spaces
    // of its own (what is before it ends in a TAB or a line end, so the
    // spaces taken away are always the cell's own).
    template <class Out, class View>
    void cell(Out& out, View text, qsizetype length, qsizetype width, bool last) const {
        if (!file_ && last) {
            out.text(withoutTrailingSpaces(text));
            return;
        }
        out.text(text);
        if (width > length)
            out.ascii(' ', width - length);
        out.ascii('\t', 1);
    }
    template <class Out> void cell(Out& out, QStringView text, qsizetype width, bool last) const {
        cell(out, text, text.size(), width, last);
    }
    template <class Out> static void endLine(Out& out) {
        out.ascii('\r', 1);
        out.ascii('\n', 1);
    }
    // The header line (file form only): each header under the cell rule.
    template <class Out, class Headers, class Widths>
    void headerLine(Out& out, const Headers& headers, const Widths& widths) const {
        if (!file_)
            return;
        for (std::size_t c = 0; c < std::size(headers); ++c)
            cell(out, QStringView(headers[c]), widths[c], c + 1 == std::size(headers));
        endLine(out);
    }

  private:
    static QStringView withoutTrailingSpaces(QStringView text) {
        while (!text.isEmpty() && text.back() == u' ')
            text.chop(1);
        return text;
    }
    static std::string_view withoutTrailingSpaces(std::string_view text) {
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    }

    bool file_;
};

// Waiting window events run between cells once `pumpEvery` has passed since
// they last ran (zero: before every cell measured, every row and every cell
// written). A row that disappears meanwhile makes its read throw, and
// nothing is returned.
QString RenderResults(const ListModel& table, ResultsForm form, EventPump& events,
                      std::chrono::milliseconds pumpEvery = std::chrono::milliseconds(25));

} // namespace radixmill
