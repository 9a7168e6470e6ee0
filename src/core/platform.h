// SPDX-License-Identifier: MIT
// What the handlers need of the window system, as small interfaces. The Qt
// main window implements them; tests answer them with doubles.
#pragma once

#include <chrono>
#include <QString>
#include <stdexcept>

namespace radixmill {

// The application title, carried by every message box without a title of
// its own.
inline const QString ApplicationTitle = QStringLiteral("Radixmill");

enum class MessageIcon { None, Warning, Critical };

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // A modal box with a single OK button; returns when the user closes it.
    // An empty title means the application title.
    virtual void show(const QString& text, MessageIcon icon = MessageIcon::None,
                      const QString& title = {}) = 0;
    // The standard report of a handler's failing step. By default the
    // "Application Error" box (see error_report.h); a front end without
    // windows may tell it differently.
    virtual void reportError(const QString& handlerName, int label, const QString& description);
};

class TextPrompt {
  public:
    virtual ~TextPrompt() = default;
    // A modal prompt with OK and Cancel and an empty field; the text of the
    // field on OK, the empty text on Cancel or close.
    virtual QString ask(const QString& message) = 0;
};

// The window closed while a handler let its events run: the process is
// ending, so the handler stops there. No handler reports or swallows it.
class WindowClosed : public std::runtime_error {
  public:
    WindowClosed() : std::runtime_error("The window has closed") {}
};

class EventPump {
  public:
    virtual ~EventPump() = default;
    // Lets the window events that are waiting run, then returns; throws
    // WindowClosed when the window closed meanwhile.
    virtual void processEvents() = 0;
    // How long a wait on a pipe or a device may go on, events running,
    // without a byte either way: a program at the other end moves bytes as
    // it works, so ten seconds of nothing means none is there (or it
    // stopped).
    virtual std::chrono::milliseconds partnerWait() const { return std::chrono::seconds(10); }
};

class ProgressBar {
  public:
    virtual ~ProgressBar() = default;
    // The bar runs from 0 to 100.
    virtual void setValue(double value) = 0;
};

class KindSelector {
  public:
    virtual ~KindSelector() = default;
    virtual QString currentText() const = 0;
    // Whether the current text is `text`: asked for every number of a run,
    // so a selector that holds its text can answer without a copy.
    virtual bool currentTextIs(QStringView text) const { return currentText() == text; }
    // The current text in place, valid until events next run (only then can
    // the selection change): also asked for every number, so a selector
    // that holds its text hands it out without a copy.
    virtual QStringView currentTextView() const {
        read_ = currentText();
        return read_;
    }

  private:
    mutable QString read_; // what currentTextView last read
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    // Plain text, in the platform's default text format.
    virtual void setText(const QString& text) = 0;
    // The plain text it holds; the empty text when it holds none.
    virtual QString getText() = 0;
};

} // namespace radixmill
