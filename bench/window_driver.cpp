// SPDX-License-Identifier: MIT
// Drives the built program on a real X display (Xvfb, the xcb platform) the
// way a user does, with real pointer and key events (XTest), and times what
// the user waits for. The N saved entries (20-digit decimals) come from a
// settings file in a fresh XDG_CONFIG_HOME; the same numbers go through
// `radixmill convert --form clipboard` in the same run. It works with or
// without a window manager (which puts each window into a frame of its own):
//   shown      start until the main window is mapped; idle: until it answers
//   run        click on "Start Converting" (window idle) until "Done." is up;
//              the restored list may still be filling then (it fills while
//              the window answers). With WAIT_FOR_LIST=1 the click waits
//              until the program says the list is whole; filled is then the
//              time from idle until then, fillWait the longest wait meanwhile
//   cli        the command line on the same numbers, its rows to /dev/null,
//              and run / cli; cliFile the same into a new file (`-o FILE`,
//              replaced all or nothing, so synced), and run / cliFile
//   tickAll    Ctrl+A then Space on the results table, until it answers
//   remove     Delete on the current row of each list (the first result, an
//              entry in the middle of the number list), until it answers
//   close      close box after those edits, until the process has ended
//   keep       after the removal in the number list, until the program says
//              it kept the list in the background; keepWait: the longest
//              the window took to answer a ping meanwhile
//   paste      Ctrl+V in the number list, with another program holding
//              P lines (1,000,000) on the clipboard, until the program says
//              it pasted them; pasteWait: the longest wait meanwhile
//   peak       the program's peak resident memory, and before the close
//   cpu        the processor time the program and the command line took in
//              all, and the program's during the run (measures that a busy
//              machine disturbs less)
//   worstWait  the longest the window took to answer a ping (_NET_WM_PING,
//              sent every 100 ms) while starting and running; runWait: the
//              longest during the run alone
// "Answers" is the reply to a ping sent after the events (the program has
// handled everything before it), and to one more ping after that answer
// (the paint the events asked for is done too).
// Usage: window_driver RADIXMILL N [WORK_DIR [P]]
#include "x_driver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace driver;

// The processor time (user and system) a process that ended took.
double cpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time a running process took so far (/proc/PID/stat).
// The processor time of `pid` so far, user and system; `system` gets the
// system part alone (first touches of fresh memory, most of it).
double cpuSecondsSoFar(pid_t pid, double* system = nullptr) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t afterName = text.rfind(')');
    if (afterName == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    double ticks = 0, systemTicks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) { // utime and stime are fields 14 and 15
        ticks += i >= 14 ? std::stod(field) : 0;
        systemTicks = i == 15 ? std::stod(field) : 0;
    }
    const auto perSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    if (system)
        *system = systemTicks / perSecond;
    return ticks / perSecond;
}

// Until the child `pid` has ended (`what`); its status and usage. One that
// takes too long is ended.
void untilEnded(pid_t pid, const std::string& what, int& status, rusage& usage) {
    const auto start = Clock::now();
    for (;;) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            return;
        if (ended < 0 && errno != EINTR)
            fail("lost the child process waiting for " + what);
        if (secondsSince(start) > StepLimitSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            timedOut(what);
        }
        usleep(1000);
    }
}

// The command line on the numbers, writing to `output` (standard output
// when empty, which goes to /dev/null).
double commandLineSeconds(const std::string& program, const std::string& dir, double& cpu,
                          double& system, const std::string& output = {}) {
    std::vector<std::string> args{program, "convert", "--form", "clipboard", dir + "/numbers.txt"};
    if (!output.empty())
        args.insert(args.end(), {"-o", output});
    const auto start = Clock::now();
    const pid_t pid = spawn(args, "/dev/null");
    int status = 0;
    rusage usage{};
    untilEnded(pid, "the command line to end", status, usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the command line failed");
    cpu = cpuSeconds(usage);
    system = static_cast<double>(usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
    return secondsSince(start);
}

long savedEntries(const std::string& dir) {
    std::ifstream conf(dir + "/Quillmere.conf", std::ios::binary);
    long count = 0;
    for (char c; conf.get(c);)
        count += c == ';';
    return count;
}

struct Figures {
    double shown = 0, idle = 0, run = 0, cli = 0, cliFile = 0, tickAll = 0, removeNumber = 0,
           removeResult = 0, close = 0, worstWait = 0, runWait = 0, filled = 0, fillWait = 0,
           cpu = 0, cliCpu = 0, runCpu = 0, runSystem = 0, cliSystem = 0, keep = 0, keepWait = 0,
           paste = 0, pasteWait = 0;
    long peakKb = 0, peakBeforeCloseKb = 0, saved = 0;
    double closeCpu = 0;
};

double timed(Session& s, const std::function<void()>& events) {
    roundTrip(s);
    const auto begin = Clock::now();
    events();
    // Twice more: the widgets get the events after the window system's own
    // handling, and paint after that.
    for (int i = 0; i < 3; ++i)
        roundTrip(s);
    return secondsSince(begin);
}

void edit(Session& s, const Place& p, Figures& f) {
    // The first result row (clicked in its second column), then every row.
    const int resultRowY = p.y(4470) + 25; // below the header, in the first row
    click(s, p.x(120 + 2300 + 600), resultRowY);
    f.tickAll = timed(s, [&] {
        key(s, XK_a, XK_Control_L);
        key(s, XK_space);
    });
    click(s, p.x(120 + 2300 + 600), resultRowY);
    f.removeResult = timed(s, [&] { key(s, XK_Delete); });
    // The number list scrolled to its middle by dragging the scroll bar's
    // handle, then the entry at the top of the view there.
    const int barX = p.x(120 + 7800) - 8;
    XTestFakeMotionEvent(s.x, -1, barX, p.y(120) + 22, CurrentTime);
    XTestFakeButtonEvent(s.x, 1, True, CurrentTime);
    XTestFakeMotionEvent(s.x, -1, barX, p.y(120 + 1815 / 2) + 10, CurrentTime);
    XTestFakeButtonEvent(s.x, 1, False, CurrentTime);
    XSync(s.x, False);
    untilButtonsUp(s);
    // The drag handled before the next motion: one that came meanwhile
    // would leave out the drag's own.
    roundTrip(s);
    click(s, p.x(1200), p.y(120) + 25);
    f.removeNumber = timed(s, [&] { key(s, XK_Delete); });
}

// Whether the program has said `words` on standard error (the file `said`).
bool said(const std::string& saidFile, const char* words) {
    std::ifstream file(saidFile);
    for (std::string line; std::getline(file, line);)
        if (line.find(words) != std::string::npos)
            return true;
    return false;
}

// Pings in the background until the program says `words`; the seconds
// since `begin` and the longest the window took to answer meanwhile. `after`
// says what should have made it say them, for the message if it does not.
std::pair<double, double> untilSaid(Session& s, const std::string& saidFile, const char* words,
                                    const char* after, Clock::time_point begin) {
    s.worstWait = 0;
    s.pingInBackground = true;
    waitFor(s, std::string("the program to say \"") + words + "\" " + after,
            [&](const XEvent&) { return said(saidFile, words); });
    const double seconds = secondsSince(begin);
    s.pingInBackground = false;
    roundTrip(s);
    return {seconds, s.worstWait};
}

// The removal in the number list kept in the background, then P lines
// pasted from another program's clipboard.
void keepAndPaste(Session& s, const Place& p, const std::string& dir, int lines, Figures& f) {
    const std::string saidFile = dir + "/said";
    std::tie(f.keep, f.keepWait) =
        untilSaid(s, saidFile, "kept", "after Delete in the number list", Clock::now());
    std::ofstream text(dir + "/paste.txt", std::ios::binary);
    for (int i = 1; i <= lines; ++i)
        text << i << '\n';
    text.close();
    int ready[2];
    if (pipe(ready) != 0)
        fail("no pipe");
    const std::string owner = RADIXMILL_CLIPBOARD_OWNER;
    const pid_t holder = fork();
    if (holder == 0) {
        dup2(ready[1], STDOUT_FILENO);
        execl(owner.c_str(), owner.c_str(), (dir + "/paste.txt").c_str(), nullptr);
        _exit(127);
    }
    close(ready[1]);
    char word[6] = {};
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ready[0], &fds);
    timeval limit{static_cast<time_t>(StepLimitSeconds), 0};
    if (holder < 0 || select(ready[0] + 1, &fds, nullptr, nullptr, &limit) != 1 ||
        read(ready[0], word, 5) != 5)
        fail("the clipboard's owner did not start");
    close(ready[0]);
    click(s, p.x(1200), p.y(120) + 25);
    roundTrip(s);
    const auto begin = Clock::now();
    key(s, XK_v, XK_Control_L);
    std::tie(f.paste, f.pasteWait) =
        untilSaid(s, saidFile, "pasted", "after Ctrl+V in the number list", begin);
    kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
}

// The peak resident memory of a running process so far (VmHWM), in kB.
long peakKbSoFar(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

void closeWindow(Session& s, pid_t pid, Figures& f) {
    f.peakBeforeCloseKb = peakKbSoFar(pid);
    const double cpuBefore = cpuSecondsSoFar(pid);
    const auto begin = Clock::now();
    sendProtocol(s, s.deleteWindow, CurrentTime, 0);
    int status = 0;
    rusage usage{};
    untilEnded(pid, "the program to end after its window was closed", status, usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the program did not end well");
    f.close = secondsSince(begin);
    f.peakKb = usage.ru_maxrss;
    f.cpu = cpuSeconds(usage);
    f.closeCpu = f.cpu - cpuBefore;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        fail("usage: window_driver RADIXMILL N [WORK_DIR [P]]");
    const std::string program = argv[1];
    const int count = std::atoi(argv[2]);
    const int pasted = argc > 4 ? std::atoi(argv[4]) : 1000000;
    char pattern[] = "/tmp/window_driver.XXXXXX";
    const std::string dir = argc > 3 ? argv[3] : (mkdtemp(pattern) ? pattern : "");
    if (dir.empty() || (argc > 3 && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST))
        fail("cannot make a work folder");
    writeInputs(dir, randomNumbers(count, 20));
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_LOGGING_RULES", "radixmill.lists.info=true", 1);

    Session s = openSession();

    Figures f;
    const pid_t pid = start(s, program, f.shown, f.idle, (dir + "/said").c_str());
    const Place place = placeOf(s);
    std::fprintf(stderr, "window_driver: shown (worst wait %.3f s), converting\n", s.worstWait);
    f.worstWait = s.worstWait;
    if (const char* wait = std::getenv("WAIT_FOR_LIST"); wait && std::string(wait) == "1")
        std::tie(f.filled, f.fillWait) =
            untilSaid(s, dir + "/said", "restored", "once the window was up", Clock::now());
    double systemBefore = 0, systemAfter = 0;
    const double cpuBefore = cpuSecondsSoFar(pid, &systemBefore);
    s.worstWait = 0;
    f.run = convert(s, place);
    f.runCpu = cpuSecondsSoFar(pid, &systemAfter) - cpuBefore;
    f.runSystem = systemAfter - systemBefore;
    f.runWait = s.worstWait;
    f.worstWait = std::max({f.worstWait, f.fillWait, s.worstWait});
    f.cli = commandLineSeconds(program, dir, f.cliCpu, f.cliSystem);
    double fileCpu = 0, fileSystem = 0;
    f.cliFile = commandLineSeconds(program, dir, fileCpu, fileSystem, dir + "/cli-out.txt");
    std::remove((dir + "/cli-out.txt").c_str());
    std::fprintf(stderr, "window_driver: editing\n");
    edit(s, place, f);
    std::fprintf(stderr, "window_driver: keeping, pasting\n");
    keepAndPaste(s, place, dir, pasted, f);
    closeWindow(s, pid, f);
    f.saved = savedEntries(dir);
    if (argc <= 3) { // a folder of our own: leave nothing behind
        for (const char* file : {"/Quillmere.conf", "/numbers.txt", "/paste.txt", "/said"})
            std::remove((dir + file).c_str());
        rmdir(dir.c_str());
    }
    std::printf("N=%d shown_s=%.3f idle_s=%.3f run_s=%.3f cli_s=%.3f run/cli=%.2f "
                "cliFile_s=%.3f run/cliFile=%.2f "
                "tickAll_s=%.4f removeResult_s=%.4f removeNumber_s=%.4f close_s=%.3f "
                "worstWait_s=%.3f runWait_s=%.3f filled_s=%.3f fillWait_s=%.3f keep_s=%.3f "
                "keepWait_s=%.3f P=%d paste_s=%.3f "
                "pasteWait_s=%.3f "
                "peak_MB=%.0f peak_before_close_MB=%.0f close_cpu_s=%.2f "
                "saved=%ld%s cpu_s=%.2f run_cpu_s=%.2f "
                "cli_cpu_s=%.2f run_cpu/cli_cpu=%.2f run_sys_s=%.2f cli_sys_s=%.2f\n",
                count, f.shown, f.idle, f.run, f.cli, f.run / f.cli, f.cliFile, f.run / f.cliFile,
                f.tickAll, f.removeResult, f.removeNumber, f.close, f.worstWait, f.runWait,
                f.filled, f.fillWait, f.keep, f.keepWait, pasted, f.paste, f.pasteWait,
                static_cast<double>(f.peakKb) / 1024.0,
                static_cast<double>(f.peakBeforeCloseKb) / 1024.0, f.closeCpu, f.saved,
                f.saved == long{count} + pasted
                    ? ""
                    : " (expected N-1+P+1: a removal or paste went astray)",
                f.cpu, f.runCpu, f.cliCpu, f.runCpu / f.cliCpu, f.runSystem, f.cliSystem);
    return 0;
}
