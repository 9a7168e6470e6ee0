// SPDX-License-Identifier: MIT
#include "app/open_file_dialog.h"

#include <algorithm>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace radixmill {

namespace {

// The widgets of Qt's own dialog that the program works with.
QLineEdit* nameEdit(const QFileDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QListView* listView(const QFileDialog& dialog) {
    return dialog.findChild<QListView*>(QStringLiteral("listView"));
}

} // namespace

OpenFileDialog::OpenFileDialog(QWidget* parent, const QString& title, bool several)
    : QFileDialog(parent, title) {
    // Qt's own dialog everywhere, so typed names behave alike on every desktop.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // The dialog greys out "Open" for a name that does not exist; any typed
    // name may be opened here.
    QLineEdit* edit = nameEdit(*this);
    auto* buttons = findChild<QDialogButtonBox*>();
    if (edit && buttons) {
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        connect(edit, &QLineEdit::textChanged, this, [open](const QString& text) {
            if (open && !text.trimmed().isEmpty())
                open->setEnabled(true);
        });
    }
}

QStringList OpenFileDialog::typedFiles() const {
    const QLineEdit* edit = nameEdit(*this);
    const QString text = edit ? edit->text().trimmed() : QString();
    QStringList names;
    if (!text.contains(QLatin1Char('"'))) {
        if (!text.isEmpty())
            names << text;
    } else {
        // Several names, each in double quotes.
        const QStringList parts = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < parts.size(); i += 2)
            if (!parts[i].isEmpty())
                names << parts[i];
    }
    QStringList paths;
    for (const QString& name : names)
        paths << QDir::cleanPath(directory().absoluteFilePath(name));
    return paths;
}

QStringList OpenFileDialog::selectedFilesInListedOrder() const {
    const QListView* view = listView(*this);
    if (!view || !view->selectionModel())
        return {};
    QModelIndexList rows = view->selectionModel()->selectedRows();
    // The selection keeps the order of the clicks; the rows are the list.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex& row : rows) {
        const QFileInfo info(row.data(QFileSystemModel::FilePathRole).toString());
        if (!info.isDir())
            paths << QDir::cleanPath(info.absoluteFilePath());
    }
    return paths;
}

void OpenFileDialog::accept() {
    const QStringList typed = typedFiles();
    const QStringList selected = selectedFilesInListedOrder();
    const bool typedAreSelected = std::all_of(
        typed.begin(), typed.end(), [&](const QString& path) { return selected.contains(path); });
    if (!typed.isEmpty() && !typedAreSelected) {
        // A folder's name opens the folder, as the dialog does it.
        if (typed.size() == 1 && QFileInfo(typed.first()).isDir()) {
            QFileDialog::accept();
            return;
        }
        chosen_ = typed;
    } else {
        chosen_.clear();
        for (const QString& path : selected)
            if (typed.isEmpty() || typed.contains(path))
                chosen_ << path;
    }
    if (chosen_.isEmpty()) {
        // Nothing to open: "..", an empty name or a chosen folder is the
        // dialog's own business.
        QFileDialog::accept();
        return;
    }
    // The files are chosen: close as accepted, past QFileDialog's own
    // reading of the typed names, which would choose again.
    QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
}

} // namespace radixmill
