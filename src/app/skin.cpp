// SPDX-License-Identifier: MIT
#include "app/skin.h"

#include "app/data_file.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

namespace radixmill {

QString SkinPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("x/o.cjs"));
}

namespace {

// Far more than any style sheet needs.
constexpr qint64 SkinFileBytes = 1 << 20;

void useButtonFace(QWidget& widget) {
    // A role, not a colour: it follows the user's colour scheme.
    widget.setAutoFillBackground(true);
    widget.setBackgroundRole(QPalette::Button);
}
} // namespace

bool ApplySkin(QWidget& form, const QString& programFolder, SkinPictures& pictures) {
    const QString path = SkinPath(programFolder);
    const std::optional<QByteArray> styleSheet = ReadDataFile(path, SkinFileBytes);
    // When no skin file is read, the function returns here before changing the form, so the window
    // keeps its default look.
    if (!styleSheet)
        return false;
    useButtonFace(form);
    // findChildren searches recursively by default, so controls nested inside group boxes or other
    // containers get the button face too.
    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control) ||
            qobject_cast<QGroupBox*>(control) || qobject_cast<QLabel*>(control))
            useButtonFace(*control);
    }
    // The skin file's own folder is passed so that relative url() names resolve beside o.cjs
    // rather than against the working directory.
    form.setStyleSheet(
        pictures.adopt(QString::fromUtf8(*styleSheet), QFileInfo(path).absoluteDir()));
    return true;
}

} // namespace radixmill
