// SPDX-License-Identifier: MIT
#include "input/list_file.h"

#include "input/file_exists.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <stdexcept>

namespace radixmill {

void SplitListText(QStringView text, const std::function<void(QStringView)>& entry,
                   const std::function<void()>& onLineFeed) {
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size) {
        // One line as a text-mode reader sees it: up to CR or CR LF; a lone
        // LF stays inside.
        qsizetype end = text.indexOf(u'\r', at);
        if (end < 0)
            end = size;
        QStringView line = text.sliced(at, end - at);
        at = end + 1;
        if (at < size && end < size && text[at] == u'\n')
            ++at;
        // Each lone LF ends an entry; what follows the last one is an entry
        // too, even when empty.
        for (qsizetype lf = line.indexOf(u'\n'); lf >= 0; lf = line.indexOf(u'\n')) {
            if (onLineFeed)
                onLineFeed();
            entry(line.first(lf));
            line = line.sliced(lf + 1);
        }
        entry(line);
    }
}

void LoadListFile(ListView& list, const QString& path, EventPump& events, MessageBoxes& messages,
                  std::chrono::milliseconds pumpEvery) {
    if (!FileExists(path)) {
        messages.show(QStringLiteral("File not found"));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    file.close();
    AppendListText(list, bytes, events, pumpEvery);
}

void AppendListText(ListView& list, const QByteArray& bytes, EventPump& events,
                    std::chrono::milliseconds pumpEvery) {
    // Bytes in the system's 8-bit (locale) encoding. A file that ends in the
    // middle of a character keeps a replacement character for it, as the
    // command line's reader does, rather than losing those bytes.
    QStringDecoder decode(QStringConverter::System, QStringConverter::Flag::Stateless);
    const QString text = decode(bytes);

    // Entries go to the list in batches; a batch is always handed over before
    // events run, so whatever those events append lands after it.
    std::vector<QStringView> batch;
    QElapsedTimer sincePump;
    sincePump.start();
    auto pumpIfDue = [&] {
        if (sincePump.elapsed() < pumpEvery.count())
            return;
        list.appendRows(batch);
        batch.clear();
        events.processEvents();
        sincePump.restart();
    };
    std::size_t sinceCheck = 0;
    SplitListText(
        text,
        [&](QStringView entry) {
            batch.push_back(entry);
            if (++sinceCheck == 4096) {
                sinceCheck = 0;
                pumpIfDue();
            }
        },
        pumpIfDue);
    list.appendRows(batch);
}

} // namespace radixmill
