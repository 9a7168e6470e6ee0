// SPDX-License-Identifier: MIT
#include "input/load_list_files.h"

#include "core/error_report.h"
#include "input/list_file.h"

#include <QStringList>

namespace radixmill {

QString RepairDoubledRootSeparator(QString path) {
    path.replace(QStringLiteral(":\\\\"), QStringLiteral(":\\"));
    path.replace(QStringLiteral("://"), QStringLiteral(":/"));
    if (path.startsWith(QStringLiteral("//")))
        path.remove(0, 1);
    return path;
}

// Each guard step carries its own number, which is the label the handler's guard gets for that
// step.
void PushButton3_Click(Form& form) {
    GuardedHandler guard(form.messages, QStringLiteral("PushButton3_Click"));
    FileDialog& dialog = form.commonDialog1;
    QStringList parts;
    qsizetype last = 0, first = 1;
    QString path;
    auto load = [&] { LoadListFile(form.listView1, path, form.events, form.messages); };

    guard.step(100, [&] { dialog.fileName.clear(); });
    guard.step(102, [&] { dialog.flags = FileDialog::ListAndResultsFlags; });
    guard.step(104, [&] {
        dialog.dialogTitle =
            QStringLiteral("Load List(s) - Hold Ctrl to select multiple list files");
    });
    guard.step(106, [&] { dialog.filter = ListFileFilter; });
    guard.step(108, [&] { dialog.showOpen(); });
    if (guard.testLine(110, [&] { return dialog.fileName.isEmpty(); }))
        return;
    // One part is a single full path. With several parts, part 0 is the folder and the rest are
    // names. For example, "/data\0a.txt\0b.txt" loads "/data/a.txt" and then "/data/b.txt".
    guard.step(112, [&] { parts = dialog.fileName.split(QChar(u'\0')); });
    guard.step(114, [&] { form.pointer.setShape(PointerShape::Busy); });
    if (guard.testBlock(116, [&] { return parts.size() == 1; })) {
        guard.step(118, [&] { path = parts.value(0); });
        guard.step(120, load);
    } else if (guard.testBlock(122, [&] { return parts.size() > 1; })) {
        guard.step(124, [&] { first = 1; });
        guard.step(126, [&] { last = parts.size() - 1; });
        // 128: the loop itself; 136 closes it.
        for (qsizetype i = first; i <= last; ++i) {
            guard.step(130, [&] { path = parts.value(0) + QLatin1Char('/') + parts.value(i); });
            guard.step(132, [&] { path = RepairDoubledRootSeparator(path); });
            guard.step(134, load);
        }
    }
    guard.step(138, [&] { form.pointer.setShape(PointerShape::Default); });
}

// An empty list returns before the guard is made and before the pointer turns busy.
void LoadListFiles(Form& form, const QString& handlerName, const QStringList& paths) {
    if (paths.isEmpty())
        return;
    GuardedHandler guard(form.messages, handlerName);
    guard.step(100, [&] { form.pointer.setShape(PointerShape::Busy); });
    for (const QString& path : paths)
        guard.step(102, [&] { LoadListFile(form.listView1, path, form.events, form.messages); });
    guard.step(104, [&] { form.pointer.setShape(PointerShape::Default); });
}

// The drop gets its own handler name, so the guard names the drop rather than the button.
void Form_OLEDragDrop(Form& form, const QStringList& paths) {
    LoadListFiles(form, QStringLiteral("Form_OLEDragDrop"), paths);
}

} // namespace radixmill
