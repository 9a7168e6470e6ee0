// SPDX-License-Identifier: MIT
#include "output/save_results.h"

#include "core/error_report.h"
#include "core/unblocked_file.h"
#include "output/output_file.h"
#include "output/results_text.h"

#include <QStringEncoder>

namespace radixmill {

void SaveResultsTextFile(const ListModel& list, const QString& path, EventPump& events,
                         std::chrono::milliseconds pumpEvery) {
    // Rendering finishes before WriteTextFile opens the path, so a failure while rendering throws
    // before anything is written. Events run at most once per pumpEvery while the text is built.
    WriteTextFile(path, RenderResults(list, ResultsForm::File, events, pumpEvery), events);
}

void WriteTextFile(const QString& path, const QString& text, EventPump& events) {
    // Encoded a slice at a time so the bytes never need a second full copy.
    QStringEncoder encode(QStringConverter::System);
    // Slices count UTF-16 code units. With 2,500,000 units, slices start at 0, 1,048,576 and
    // 2,097,152, and the last slice is 402,848 long. One encoder serves every slice and carries
    // its state, so a surrogate pair split at a slice border still encodes as one character.
    constexpr qsizetype Slice = 1 << 20;
    auto eachSlice = [&](auto&& write) {
        for (qsizetype at = 0; at < text.size(); at += Slice)
            write(encode(QStringView(text).sliced(at, std::min(Slice, text.size() - at))));
    };
    // A pipe or a device is written into as its reader takes the bytes, the
    // window answering meanwhile.
    if (std::optional<UnblockedFile> stream = UnblockedFile::streamForWriting(path, events)) {
        eachSlice([&](const QByteArray& bytes) { stream->write(bytes, events); });
        // Returning here keeps a stream target from also going through OutputFile below.
        return;
    }
    OutputFile file(path);
    eachSlice([&](const QByteArray& bytes) { file.write(bytes); });
    // A throwing write skips this commit.
    file.commit();
}

void PushButton4_Click(Form& form) {
    GuardedHandler guard(form.messages, QStringLiteral("PushButton4_Click"));
    FileDialog& dialog = form.commonDialog1;
    QString path;
    guard.step(106, [&] { dialog.flags = FileDialog::ListAndResultsFlags; });
    guard.step(108, [&] { dialog.dialogTitle = QStringLiteral("Save"); });
    guard.step(110, [&] { dialog.filter = ResultsFileFilter; });
    guard.step(112, [&] { dialog.showSave(); });
    guard.step(114, [&] { path = dialog.fileName; });
    // An empty file name ends the handler before the pointer turns busy, so nothing is written.
    if (guard.testLine(116, [&] { return path.isEmpty(); }))
        return;
    guard.step(118, [&] { form.pointer.setShape(PointerShape::Busy); });
    // The default pumpEvery of 25 ms applies here.
    guard.step(120, [&] { SaveResultsTextFile(form.listView2, path, form.events); });
    guard.step(122, [&] { form.pointer.setShape(PointerShape::Default); });
}

} // namespace radixmill
