// SPDX-License-Identifier: MIT
// Everything modal the window may put in front of the user goes through
// this interface, so tests can answer it instead of a person.
#pragma once

#include "core/file_dialog.h"
#include "core/platform.h"

class QWidget;

namespace radixmill {

class Dialogs : public MessageBoxes, public TextPrompt, public FileDialog {};

// The real thing: Qt's message boxes, input and file dialogs, over `parent`.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(const QString& text, MessageIcon icon, const QString& title) override;
    QString ask(const QString& message) override;
    void showOpen() override;
    void showSave() override;

  private:
    QWidget* parent_;
};

// Qt's name filters for a filter text of description|pattern| pairs. Qt
// matches "*.*" only against names with a dot, so it becomes "*".
QStringList NameFiltersOf(const QString& filter);

} // namespace radixmill
