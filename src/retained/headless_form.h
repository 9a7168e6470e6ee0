// SPDX-License-Identifier: MIT
// The window's parts without a window, for running the buttons' handlers
// where there is none (the benchmarks). Nothing here waits for a person.
#pragma once

#include "core/form.h"

#include <functional>

namespace radixmill {

class QuietPump : public EventPump {
  public:
    void processEvents() override {}
};

class FixedKind : public KindSelector {
  public:
    QString currentText() const override { return text; }
    QString text;
};

class NoProgress : public ProgressBar {
  public:
    void setValue(double) override {}
};

// Message boxes become calls: an error report hands on its label and
// description, any other message its text.
class ForwardedMessages : public MessageBoxes {
  public:
    void show(const QString& text, MessageIcon, const QString&) override {
        if (onMessage)
            onMessage(text);
    }
    void reportError(const QString&, int label, const QString& description) override {
        if (onErrorReport)
            onErrorReport(label, description);
    }
    std::function<void(int label, const QString& description)> onErrorReport;
    std::function<void(const QString& text)> onMessage;
};

class NoPrompt : public TextPrompt {
  public:
    QString ask(const QString&) override { return {}; }
};

class NoFileDialog : public FileDialog {
  public:
    void showOpen() override { fileName.clear(); }
    void showSave() override { fileName.clear(); }
};

class NoClipboard : public Clipboard {
  public:
    void clear() override {}
    void setText(const QString&) override {}
};

// All of the above around the two lists, laid out as the window has them.
struct HeadlessForm {
    HeadlessForm();
    ListModel listView1;
    ListModel listView2{true};
    FixedKind combo1;
    NoProgress progressBar1;
    PointerSetting pointer;
    QuietPump events;
    ForwardedMessages messages;
    NoPrompt prompt;
    NoFileDialog commonDialog1;
    NoClipboard clipboard;
    Form form{listView1, listView2, combo1, progressBar1,  pointer,
              events,    messages,  prompt, commonDialog1, clipboard};
};

} // namespace radixmill
