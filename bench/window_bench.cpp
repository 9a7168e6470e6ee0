// SPDX-License-Identifier: MIT
// The real main window, shown and painted (offscreen platform unless
// QT_QPA_PLATFORM says otherwise), at N = 100k, 300k and 1M numbers of 1-20
// random decimal digits:
//   run       "Start Converting" clicked with a real mouse event, until
//             "Done." is up; beside it `radixmill convert --form clipboard`
//             on the same numbers, and the ratio of the two;
//   startUp   building, loading and painting the window with N saved entries;
//   close     the close request with N entries, until the process would end;
//   closeEdited  the same after one entry was removed, so the file is written;
//   tickAll   Ctrl+A then Space on N result rows, until painted;
//   removeOne Delete on one entry in the middle of N, until painted.
// Besides the wall time each reports cpu_s, this thread's processor time,
// which a busy machine disturbs less.
// Each reports the process's peak memory so far; run one N per process
// (--benchmark_filter=run/1000000) for the peak of that case alone.
#include "app/calc_loader.h"
#include "app/main_window.h"
#include "bench_support.h"
#include "random_numbers.h"
#include "settings/number_list_setting.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <time.h>

using namespace radixmill;

namespace {

// Every dialog answered at once; "Done." stops the clock.
class BenchDialogs : public Dialogs {
  public:
    void show(const QString& text, MessageIcon, const QString&) override {
        if (text == QLatin1String("Done.") && clock)
            doneAfterNs = clock->nsecsElapsed();
    }
    QString ask(const QString&) override { return {}; }
    void showOpen() override { fileName.clear(); }
    void showSave() override { fileName.clear(); }
    const QElapsedTimer* clock = nullptr;
    qint64 doneAfterNs = -1;
};

class NoRandom : public RandomSource {
  public:
    void seed(unsigned) override {}
    double next() override { return 0.5; } // never the product page
};
class NoOpener : public UrlOpener {
  public:
    void open(const QUrl&) override {}
};
class NoWait : public Waiter {
  public:
    void waitSeconds(double) override {}
};
class NoClipboard : public Clipboard {
  public:
    void clear() override {}
    void setText(const QString&) override {}
    QString getText() override { return {}; }
};

// One window with its services, as the program builds it.
struct Window {
    Window()
        : services{folder.path(),
                   settings,
                   dialogs,
                   random,
                   opener,
                   waiter,
                   clipboard,
                   calc,
                   [] { return 3600; },
                   [this](int status) { endedWith = status; }} {}
    MainWindow& open() {
        window = std::make_unique<MainWindow>(services);
        window->load();
        window->show();
        paint();
        return *window;
    }
    // Lets every waiting event run, painting included.
    void paint() {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    template <class T> T* control(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    QTemporaryDir folder;
    FileSettingsStore settings;
    BenchDialogs dialogs;
    NoRandom random;
    NoOpener opener;
    NoWait waiter;
    NoClipboard clipboard;
    CalcModuleAutomation calc{QStringLiteral("/nonexistent/radixmill_calc")};
    MainWindowServices services;
    int endedWith = -1;
    std::unique_ptr<MainWindow> window;
};

void saveNumbers(const std::vector<QString>& numbers) {
    QString value;
    for (const QString& n : numbers)
        value += n + QLatin1Char(';');
    FileSettingsStore store;
    WriteSetting(store, ZipCodesKey, value);
    // A newer time stamp makes the next reader parse the file afresh, as
    // a new process would, instead of taking this process's cached copy.
    QFile file(QSettings(QSettings::UserScope, SettingsApplication).fileName());
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                         QFileDevice::FileModificationTime);
}

double secondsOf(qint64 ns) {
    return static_cast<double>(ns) / 1e9;
}

// Processor time of this thread: steadier than the wall clock on a busy
// machine.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The numbers as a list file, CR LF after each.
bool writeListFile(const std::vector<QString>& numbers, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (const QString& n : numbers)
        text += n.toLatin1() + "\r\n";
    return file.write(text) == text.size();
}

// `radixmill convert --form clipboard` over a list file, in seconds.
double commandLineSeconds(const QString& listFile) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(RADIXMILL_BINARY),
                  {QStringLiteral("convert"), QStringLiteral("--form"), QStringLiteral("clipboard"),
                   listFile});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return secondsOf(clock.nsecsElapsed());
}

// The numbers come back from the settings, as after a restart, so the
// peak memory is the window's own.
void run(benchmark::State& state) {
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("numbers.txt"));
    {
        const auto numbers = randomNumbers(static_cast<int>(state.range(0)));
        saveNumbers(numbers);
        if (!writeListFile(numbers, listFile))
            state.SkipWithError("cannot write the list file");
    }
    for (auto _ : state) {
        Window w;
        MainWindow& window = w.open();
        QElapsedTimer clock;
        w.dialogs.clock = &clock;
        auto* start = w.control<QPushButton>("PushButton17");
        const double cpu = cpuSeconds();
        clock.start();
        QTest::mouseClick(start, Qt::LeftButton);
        state.counters["cpu_s"] = cpuSeconds() - cpu;
        if (w.dialogs.doneAfterNs < 0 || window.form().listView2.entryCount() != state.range(0))
            state.SkipWithError("the run did not finish");
        state.SetIterationTime(secondsOf(w.dialogs.doneAfterNs));
        state.counters["window_s"] = secondsOf(w.dialogs.doneAfterNs);
        state.counters["peak_MB"] = peakResidentMegabytes();
    }
    const double cli = commandLineSeconds(listFile);
    state.counters["cli_s"] = cli;
    state.counters["window_per_cli"] = state.counters["window_s"] / cli;
}

void startUp(benchmark::State& state) {
    saveNumbers(randomNumbers(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Window w;
        QElapsedTimer clock;
        const double cpu = cpuSeconds();
        clock.start();
        MainWindow& window = w.open();
        state.SetIterationTime(secondsOf(clock.nsecsElapsed()));
        state.counters["cpu_s"] = cpuSeconds() - cpu;
        if (window.form().listView1.entryCount() != state.range(0))
            state.SkipWithError("the list did not come back");
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
}

// The close with N entries as restored (the file holds them already) or, with
// `edited`, after one entry was removed (the file is written anew).
void closeWindow(benchmark::State& state, bool edited) {
    saveNumbers(randomNumbers(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Window w;
        w.open();
        if (edited) {
            w.window->form().listView1.removeRow(static_cast<int>(state.range(0) / 2));
            w.paint();
        }
        QElapsedTimer clock;
        const double cpu = cpuSeconds();
        clock.start();
        w.window->close();
        state.counters["save_s"] = secondsOf(clock.nsecsElapsed());
        w.window.reset(); // what the process does before it exits
        state.SetIterationTime(secondsOf(clock.nsecsElapsed()));
        state.counters["cpu_s"] = cpuSeconds() - cpu;
        if (w.endedWith != 0)
            state.SkipWithError("the window did not end the process");
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
}

void close(benchmark::State& state) {
    closeWindow(state, false);
}

void closeEdited(benchmark::State& state) {
    closeWindow(state, true);
}

void tickAll(benchmark::State& state) {
    const auto numbers = randomNumbers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Window w;
        MainWindow& window = w.open();
        ListModel& results = window.form().listView2;
        for (const QString& n : numbers) {
            const int row = results.appendRow(n);
            results.setSubText(row, 1, QStringLiteral("Decimal To Hexadecimal"));
            results.setSubText(row, 2, n);
        }
        QTest::qWait(250); // the view catches up with the appended rows
        w.paint();
        auto* view = w.control<QTableView>("ListView2");
        view->setFocus();
        w.paint();
        QElapsedTimer clock;
        const double cpu = cpuSeconds();
        clock.start();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Space);
        w.paint();
        state.SetIterationTime(secondsOf(clock.nsecsElapsed()));
        state.counters["cpu_s"] = cpuSeconds() - cpu;
        if (!results.checked(1) || !results.checked(results.entryCount()))
            state.SkipWithError("not every row was ticked");
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
}

// Delete on the middle entry of N, until painted.
void removeOne(benchmark::State& state) {
    saveNumbers(randomNumbers(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Window w;
        MainWindow& window = w.open();
        auto* view = w.control<QTableView>("ListView1");
        if (!QTest::qWaitFor([&] { return view->model()->rowCount() == state.range(0); })) {
            state.SkipWithError("the view never showed the restored list");
            break;
        }
        view->setCurrentIndex(view->model()->index(static_cast<int>(state.range(0) / 2), 0));
        w.paint();
        QElapsedTimer clock;
        const double cpu = cpuSeconds();
        clock.start();
        QTest::keyClick(view, Qt::Key_Delete);
        w.paint();
        state.SetIterationTime(secondsOf(clock.nsecsElapsed()));
        state.counters["cpu_s"] = cpuSeconds() - cpu;
        if (window.form().listView1.entryCount() != state.range(0) - 1)
            state.SkipWithError("no entry was removed");
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100'000)->Arg(300'000)->Arg(1'000'000);
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(run)->Apply(sizes);
BENCHMARK(startUp)->Apply(sizes);
BENCHMARK(close)->Apply(sizes);
BENCHMARK(closeEdited)->Apply(sizes);
BENCHMARK(tickAll)->Apply(sizes);
BENCHMARK(removeOne)->Apply(sizes);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings in a folder of their own, never the user's.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
