#include "app/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace radixmill {

void QtDialogs::show(const QString& text, MessageIcon icon, const QString& title) {
    QMessageBox box(parent_);
    box.setWindowTitle(title.isEmpty() ? ApplicationTitle : title);
    // The texts use lone CRs as line breaks; Qt breaks lines at LF.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(icon == MessageIcon::Warning    ? QMessageBox::Warning
                : icon == MessageIcon::Critical ? QMessageBox::Critical
                                                : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QString QtDialogs::ask(const QString& message) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, ApplicationTitle, message, QLineEdit::Normal, {}, &ok);
    return ok ? answer : QString();
}

} // namespace radixmill
