// SPDX-License-Identifier: MIT
// A real main window on the offscreen platform, with every outside service
// answered by the test: dialogs, randomness, the browser, the wait, the end
// of the process. An unexpected dialog fails the test instead of hanging it.
#pragma once

#include "app/calc_loader.h"
#include "app/main_window.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace radixmill::testing {

// The settings file the window reads at start-up and writes at close.
inline QString settingsFile() {
    return FileSettingsStore::fileOf(SettingsApplication);
}

struct DialogRecord {
    QString text;
    MessageIcon icon;
    QString title;
};

// Answers dialogs from a script. A message box nobody expected fails the test.
class ScriptedDialogs : public Dialogs {
  public:
    void show(const QString& text, MessageIcon icon, const QString& title) override {
        shown.push_back({text, icon, title.isEmpty() ? ApplicationTitle : title});
        if (!expectMessages)
            ADD_FAILURE() << "unexpected message box: " << text.toStdString();
    }
    QString ask(const QString& message) override {
        asked.push_back(message);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected prompt: " << message.toStdString();
            return {};
        }
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showOpen() override { answerFile(); }
    void showSave() override { answerFile(); }
    void answerFile() {
        if (fileAnswers.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << dialogTitle.toStdString();
            fileName.clear();
            return;
        }
        fileName = fileAnswers.front();
        fileAnswers.pop_front();
    }
    std::deque<QString> fileAnswers;
    bool expectMessages = false;
    std::vector<DialogRecord> shown;
    std::deque<QString> answers;
    std::vector<QString> asked;
};

class ScriptedRandom : public RandomSource {
  public:
    void seed(unsigned seconds) override { seeds.push_back(seconds); }
    double next() override { return value; }
    double value = 0.5; // draws n = 51
    std::vector<unsigned> seeds;
};

class RecordingOpener : public UrlOpener {
  public:
    void open(const QUrl& url) override { opened.push_back(url); }
    std::vector<QUrl> opened;
};

class RecordingClipboard : public Clipboard {
  public:
    void clear() override { text.reset(); }
    void setText(const QString& value) override { text = value; }
    QString getText() override { return text.value_or(QString()); }
    std::optional<QString> text;
};

class ScriptedWaiter : public Waiter {
  public:
    void waitSeconds(double seconds) override {
        waits.push_back(seconds);
        if (duringWait)
            duringWait();
    }
    std::vector<double> waits;
    std::function<void()> duringWait;
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(programFolder.isValid());
        QSettings(QSettings::UserScope, QStringLiteral("Quillmere")).clear();
        // A real modal widget (one that bypassed the dialog interface) would
        // block the test: close it and fail instead.
        watchdog.setInterval(50);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "unexpected modal window: " << modal->metaObject()->className();
                modal->close();
            }
        });
        watchdog.start();
    }
    void TearDown() override {
        watchdog.stop();
        window.reset();
    }

    MainWindow& openWindow(bool waitForTheList = true) {
        window = std::make_unique<MainWindow>(MainWindowServices{
            programFolder.path(), settings, dialogs, random, opener, waiter, *windowClipboard,
            spreadsheets, [this] { return secondsSinceMidnight; },
            [this](int status) { endedWith.push_back(status); }, partnerWait});
        window->load();
        window->show();
        QApplication::processEvents();
        // The list fills a slice at a time; a busy machine needs more slices.
        for (QDeadlineTimer deadline(10'000);
             waitForTheList && !window->numberListRestored() && !deadline.hasExpired();)
            QApplication::processEvents();
        return *window;
    }

    template <class T = QWidget> T* control(const char* name) {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A list's view once it counts `rows` rows: appended rows reach it when
    // events next run.
    QTableView* listShowing(const char* name, int rows) {
        auto* view = control<QTableView>(name);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == rows; }, 2000));
        return view;
    }

    QTemporaryDir programFolder;
    FileSettingsStore settings;
    ScriptedDialogs dialogs;
    ScriptedRandom random;
    RecordingOpener opener;
    ScriptedWaiter waiter;
    RecordingClipboard clipboard;
    Clipboard* windowClipboard = &clipboard; // the system's, where a test sets it
    // No module at this path: the spreadsheet application is "not installed".
    CalcModuleAutomation spreadsheets{QStringLiteral("/nonexistent/radixmill_calc")};
    int secondsSinceMidnight = 3600;
    // The program waits ten seconds on a silent pipe; its tests need not.
    std::chrono::milliseconds partnerWait{2000};
    std::vector<int> endedWith;
    std::unique_ptr<MainWindow> window;
    QTimer watchdog;
};

} // namespace radixmill::testing
