// SPDX-License-Identifier: MIT
#include "app/skin.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <stdexcept>

namespace radixmill {

QString SkinPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("x/o.cjs"));
}

namespace {
void useButtonFace(QWidget& widget) {
    // A role, not a colour: it follows the user's colour scheme.
    widget.setAutoFillBackground(true);
    widget.setBackgroundRole(QPalette::Button);
}
} // namespace

bool ApplySkin(QWidget& form, const QString& programFolder) {
    const QString path = SkinPath(programFolder);
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden())
        return false;
    useButtonFace(form);
    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control) ||
            qobject_cast<QGroupBox*>(control) || qobject_cast<QLabel*>(control))
            useButtonFace(*control);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("The skin file " + path.toStdString() + " cannot be read");
    form.setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

} // namespace radixmill
