// SPDX-License-Identifier: MIT
#include "app/dialogs.h"

#include "app/open_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>

namespace radixmill {

// Plain text format shows any markup in the message literally.
void QtDialogs::show(const QString& text, MessageIcon icon, const QString& title) {
    QMessageBox box(parent_);
    box.setWindowTitle(title.isEmpty() ? ApplicationTitle : title);
    // The texts use lone CRs as line breaks; Qt breaks lines at LF.
    QString shown = text;
    // CRLF is replaced first, so that a CRLF pair becomes one LF and not two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(icon == MessageIcon::Warning    ? QMessageBox::Warning
                : icon == MessageIcon::Critical ? QMessageBox::Critical
                                                : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    // A box as narrow as "Done." would cut its title off: keep it wide
    // enough for the title beside the title bar's icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QFontMetrics metrics = box.fontMetrics();
        const int width = metrics.horizontalAdvance(box.windowTitle()) + 10 * metrics.height();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

QString QtDialogs::ask(const QString& message) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, ApplicationTitle, message, QLineEdit::Normal, {}, &ok);
    // When the user cancels, a null QString is returned.
    return ok ? answer : QString();
}

// Fields are taken in pairs, and an odd last field is dropped. "Text (*.txt)|*.txt;*.csv|All|*.*"
// gives "Text (*.txt *.csv)" and "All (*)".
QStringList NameFiltersOf(const QString& filter) {
    QStringList filters;
    const QStringList fields = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        QString description = fields[i];
        const qsizetype bracket = description.indexOf(QLatin1String(" ("));
        if (bracket >= 0)
            description.truncate(bracket);
        QString patterns = fields[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters;
}

// fileName is both the preselection and the result. It is cleared when the dialog is cancelled or
// nothing is chosen.
void QtDialogs::showOpen() {
    OpenFileDialog dialog(parent_, dialogTitle, (flags & AllowMultiSelect) != 0);
    dialog.setNameFilters(NameFiltersOf(filter));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFiles().isEmpty()) {
        fileName.clear();
        return;
    }
    const QStringList& chosen = dialog.chosenFiles();
    if (chosen.size() == 1) {
        fileName = chosen.first();
        return;
    }
    // Several files: the folder, then each name, separated by U+0000.
    const QDir folder(QFileInfo(chosen.first()).absolutePath());
    QStringList parts{folder.absolutePath()};
    for (const QString& path : chosen)
        parts << folder.relativeFilePath(path);
    fileName = parts.join(QChar(u'\0'));
}

void QtDialogs::showSave() {
    QFileDialog dialog(parent_, dialogTitle);
    dialog.setNameFilters(NameFiltersOf(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is replaced without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // fileName is cleared unless the dialog is accepted with a file selected.
    fileName = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
}

} // namespace radixmill
