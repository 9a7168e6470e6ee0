// Everything modal the window may put in front of the user goes through
// this interface, so tests can answer it instead of a person.
#pragma once

#include "core/platform.h"

class QWidget;

namespace radixmill {

class Dialogs : public MessageBoxes, public TextPrompt {};

// The real thing: Qt's message boxes and input dialog, over `parent`.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(const QString& text, MessageIcon icon, const QString& title) override;
    QString ask(const QString& message) override;

  private:
    QWidget* parent_;
};

} // namespace radixmill
