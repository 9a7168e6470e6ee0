// SPDX-License-Identifier: MIT
// Test doubles for the platform seam, and a form made of them.
#pragma once

#include "core/form.h"
#include "core/list_columns.h"

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <QString>
#include <vector>

// Lets GoogleTest print QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace radixmill::testing {

struct ShownMessage {
    QString text;
    MessageIcon icon;
    QString title;
};

// Records every message box; `onShow` lets a test act while one is open.
class FakeMessageBoxes : public MessageBoxes {
  public:
    void show(const QString& text, MessageIcon icon, const QString& title) override {
        shown.push_back({text, icon, title.isEmpty() ? ApplicationTitle : title});
        if (onShow)
            onShow(shown.back());
    }
    std::vector<QString> texts() const {
        std::vector<QString> out;
        for (const auto& m : shown)
            out.push_back(m.text);
        return out;
    }
    std::vector<ShownMessage> shown;
    std::function<void(const ShownMessage&)> onShow;
};

// Answers prompts from a queue; an empty queue answers like Cancel.
class FakePrompt : public TextPrompt {
  public:
    QString ask(const QString& message) override {
        asked.push_back(message);
        if (answers.empty())
            return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<QString> answers;
    std::vector<QString> asked;
};

class FakeEventPump : public EventPump {
  public:
    void processEvents() override {
        ++calls;
        if (onPump)
            onPump(calls);
    }
    int calls = 0;
    std::function<void(int)> onPump;
};

class FakeProgressBar : public ProgressBar {
  public:
    void setValue(double value) override { values.push_back(value); }
    std::vector<double> values;
};

class FakeSelector : public KindSelector {
  public:
    QString currentText() const override {
        ++reads;
        return text;
    }
    QString text = QStringLiteral("Decimal To Hexadecimal");
    mutable int reads = 0;
};

// Answers the file dialog from a script: each show takes the next answer
// (the empty text, like Cancel, when none is left) and remembers what the
// dialog was set to at that moment.
class FakeFileDialog : public FileDialog {
  public:
    struct Shown {
        bool open;
        int flags;
        QString title, filter, nameBefore;
    };
    void showOpen() override { answer(true); }
    void showSave() override { answer(false); }
    std::deque<QString> answers;
    std::vector<Shown> shown;

  private:
    void answer(bool open) {
        shown.push_back({open, flags, dialogTitle, filter, fileName});
        fileName = answers.empty() ? QString() : answers.front();
        if (!answers.empty())
            answers.pop_front();
    }
};

// A clipboard that remembers what happened to it.
class FakeClipboard : public Clipboard {
  public:
    void clear() override {
        ++clears;
        text.reset();
    }
    void setText(const QString& value) override { text = value; }
    QString getText() override { return text.value_or(QString()); }
    std::optional<QString> text; // nothing: never set, or cleared
    int clears = 0;
};

// Remembers every shape the pointer took.
class RecordingPointer : public PointerSetting {
  public:
    RecordingPointer() {
        onChange([this](PointerShape shape) { history.push_back(shape); });
    }
    std::vector<PointerShape> history;
};

// The main texts of a list, first to last.
inline std::vector<QString> entries(const ListModel& list) {
    std::vector<QString> out;
    for (int i = 1; i <= list.entryCount(); ++i)
        out.push_back(list.mainText(i));
    return out;
}

// The main window's parts as doubles, with both lists laid out as at start-up.
struct FakeForm {
    FakeForm() : listView2(true) { AddListColumns(listView1, listView2); }
    ListModel listView1;
    ListModel listView2;
    FakeSelector combo1;
    FakeProgressBar progressBar1;
    RecordingPointer pointer;
    FakeEventPump events;
    FakeMessageBoxes messages;
    FakePrompt prompt;
    FakeFileDialog commonDialog1;
    FakeClipboard clipboard;
    Form form{listView1, listView2, combo1, progressBar1,  pointer,
              events,    messages,  prompt, commonDialog1, clipboard};

    void addNumbers(std::initializer_list<QString> numbers) {
        for (const auto& n : numbers)
            listView1.appendRow(n);
    }
    // The results table as rows of three texts.
    std::vector<std::vector<QString>> results() const {
        std::vector<std::vector<QString>> rows;
        for (int r = 1; r <= listView2.entryCount(); ++r)
            rows.push_back(
                {listView2.mainText(r), listView2.subText(r, 1), listView2.subText(r, 2)});
        return rows;
    }
};

} // namespace radixmill::testing
