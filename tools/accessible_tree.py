#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Prints the program's main window as a screen reader reads it: the role,
# name and description of the window and of every control in it, one a line,
# nested controls indented. Starts the program on a private D-Bus session and
# X display with AT-SPI switched on, so nothing of the desktop it runs from
# is touched. Exits 77 where that session cannot be set up.
# Usage: accessible_tree.py PROGRAM
import os, shutil, subprocess, sys, tempfile, time

CONTAINERS = {"frame", "panel", "filler"}  # a list's rows are data, not controls


def give_up(why):
    print(f"SKIPPED: {why} (scripts/setup.sh installs it)")
    sys.exit(77)


def window_of(program, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and program.poll() is None:
        for app in pyatspi.Registry.getDesktop(0):
            for window in app if app and app.name == "Radixmill" else []:
                if window.childCount > 0:
                    return window
        time.sleep(0.2)
    sys.exit("the window never appeared on the accessibility bus")


def show(node, depth=0):
    description = f" ({node.description})" if node.description else ""
    print(f"{'  ' * depth}{node.getRoleName()}: {node.name}{description}", file=listing)
    if node.getRoleName() in CONTAINERS:
        for child in node:
            show(child, depth + 1)


if "RADIXMILL_PRIVATE_SESSION" not in os.environ:
    for tool in ("dbus-run-session", "Xvfb"):
        if not shutil.which(tool):
            give_up(f"needs {tool}")
    # The session's services talk on standard output; the listing keeps it.
    os.environ["RADIXMILL_PRIVATE_SESSION"] = str(os.dup(1))
    os.set_inheritable(int(os.environ["RADIXMILL_PRIVATE_SESSION"]), True)
    os.dup2(2, 1)
    os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])
listing = os.fdopen(int(os.environ["RADIXMILL_PRIVATE_SESSION"]), "w")
try:
    import pyatspi
except ImportError:
    give_up("needs python3-pyatspi")
if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
    give_up("needs at-spi2-core")

number_out, number_in = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(number_in), "-nolisten", "tcp"],
                        pass_fds=[number_in], stderr=subprocess.DEVNULL)
os.close(number_in)
display = os.read(number_out, 32).decode().strip()
settings = tempfile.TemporaryDirectory()
program = subprocess.Popen([sys.argv[1]], env=dict(
    os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=settings.name,
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
try:
    show(window_of(program))
finally:
    program.kill()
    xvfb.kill()
