// SPDX-License-Identifier: MIT
#include "app/open_file_dialog.h"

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

QStringList OpenFileDialog::selectedFilesInClickedOrder() const {
    const auto* view = findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->selectionModel())
        return {};
    // The selection keeps the order of the clicks, as the name box shows it.
    QStringList paths;
    for (const QModelIndex& row : view->selectionModel()->selectedRows()) {
        const QFileInfo info(row.data(QFileSystemModel::FilePathRole).toString());
        if (!info.isDir())
            paths << QDir::cleanPath(info.absoluteFilePath());
    }
    return paths;
}

void OpenFileDialog::accept() {
    // The name box is what the user sees being opened: the names typed or
    // picked, in that order (clicking files fills it in the order clicked,
    // unless the box kept the focus; then the clicks alone count).
    QStringList typed = typedFiles();
    if (typed.isEmpty())
        typed = selectedFilesInClickedOrder();
    // A folder's name opens the folder, as the dialog does it; an empty box
    // or ".." is the dialog's own business too.
    if (typed.isEmpty() || (typed.size() == 1 && QFileInfo(typed.first()).isDir())) {
        QFileDialog::accept();
        return;
    }
    // Folders picked among files are not list files.
    chosen_.clear();
    for (const QString& path : typed)
        if (typed.size() == 1 || !QFileInfo(path).isDir())
            chosen_ << path;
    if (chosen_.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    // The files are chosen: close as accepted, past QFileDialog's own
    // reading of the typed names, which would choose again.
    QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
}

} // namespace radixmill
