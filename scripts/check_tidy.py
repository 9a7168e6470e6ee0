#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs clang-tidy with the repository's .clang-tidy over the program's
sources (src/) as the build folder compiles them, and fails on any finding.

In a unity build each target's unity files are checked, so every header is
read once per target, not once per source file. A translation unit found
clean is remembered in a cache (~/.cache/radixmill/clang-tidy) under a key
made of its compile command, the bytes of every file it includes (the
build's own dependency list), the configuration and clang-tidy's version:
an unchanged unit is not checked again. Findings are never cached.

check_tidy.py BUILD [REGEX]: REGEX narrows the run to the source paths it
matches (e.g. src/engine/); the cache is then not used.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CACHE = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                     "radixmill", "clang-tidy")
COLOUR = re.compile(r"\x1b\[[0-9;]*m")
NOISE = re.compile(r"^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ "
                   r"warnings|^Use -header-filter")


def units(build, narrow):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    unity = [c for c in commands if "/Unity/unity_" in c["file"]]
    src_build = os.path.join(build, "src") + os.sep
    if narrow:
        return [c for c in commands if re.search(narrow, c["file"])], False
    if unity:
        return [c for c in unity if c["file"].startswith(src_build)], True
    return [c for c in commands if c["file"].startswith(os.path.join(ROOT, "src") + os.sep)], False


def object_of(command):
    return re.search(r"(?:^|\s)-o\s+(\S+)", command["command"]).group(1)


def key_of(build, command, version, config):
    digest = hashlib.sha256((version + config + command["command"]).encode())
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps", object_of(command)],
                          capture_output=True, text=True, check=False).stdout.splitlines()
    files = [line.strip() for line in deps[1:] if line.startswith("    ")]
    if not files:
        return None  # not built yet: no list of what it includes
    for path in [command["file"]] + files:
        try:
            with open(path, "rb") as f:
                digest.update(path.encode() + b"\0" + hashlib.sha256(f.read()).digest())
        except OSError:
            return None
    return digest.hexdigest()


def tidy(command, unity):
    args = ["clang-tidy", "-quiet", "-p", command["directory"],
            "--config-file=" + os.path.join(ROOT, ".clang-tidy"),
            "-header-filter=^" + re.escape(os.path.join(ROOT, "src")) + "/",
            "-extra-arg=-Wno-unknown-warning-option", "-extra-arg=-Wno-error"]
    if unity:
        # A unity file includes the target's sources: that is its purpose.
        args.append("-checks=-bugprone-suspicious-include")
    done = subprocess.run(args + [command["file"]], capture_output=True, text=True, check=False)
    lines = [COLOUR.sub("", l) for l in (done.stdout + done.stderr).splitlines()]
    return done.returncode, [l for l in lines if l and not NOISE.search(l)]


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/sanitize"))
    narrow = sys.argv[2] if len(sys.argv) > 2 else None
    todo, unity = units(build, narrow)
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True).stdout
    with open(os.path.join(ROOT, ".clang-tidy"), encoding="utf-8") as f:
        config = f.read()
    keys = {} if narrow else {c["file"]: key_of(build, c, version, config) for c in todo}
    checked = [c for c in todo if not keys.get(c["file"])
               or not os.path.exists(os.path.join(CACHE, keys[c["file"]]))]
    failed = False
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        for command, (status, lines) in zip(checked, pool.map(lambda c: tidy(c, unity), checked)):
            if lines:
                print("\n".join(lines))
            if status != 0:
                failed = True
            elif keys.get(command["file"]):
                os.makedirs(CACHE, exist_ok=True)
                open(os.path.join(CACHE, keys[command["file"]]), "w").close()
    print(f"check_tidy: {len(checked)} of {len(todo)} translation units checked, "
          f"{len(todo) - len(checked)} unchanged since found clean")
    if failed:
        print("check_tidy: clang-tidy found the faults above", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
