#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails every open, write, fsync, close, rename and fallocate of each write
# path in turn (the N-th call, for every N up to what the path makes), with
# ENOSPC, EIO and EINTR, and checks after each run: the former file intact
# or the new one complete; a failure reported (status not 0, a message) and
# never "saved"; EINTR retried, never reported; no temporary file left
# behind (a failed fsync or close loses the data: see the shim). In place,
# a failure once room is reserved may cost the former content. Read-only
# targets are refused untouched; signals midway leave nothing behind.
# Usage: run_faults.sh SHIM DRIVER RADIXMILL
set -uo pipefail
shim=$1 driver=$2 radixmill=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0:exitcode=99
export QT_QPA_PLATFORM=offscreen
failures=0 total=0
summary=()
root=$((EUID == 0))
# Root may write anything: read-only files are another user's own.
other() { if ((root)); then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi; }

seq 1 5000 >"$work/in.txt"

# Per path: the folder whose calls count, a set-up, the command, the file
# to judge and the folder that must hold nothing else afterwards.
setup_settings() { printf '[Other]\nk=1\n\n[Radixmill]\nZip%%20Codes="old;"\n' >"$1/Quillmere.conf"; }
run_settings() { XDG_CONFIG_HOME=$1 "$driver" settings "$(seq -s ';' 1 8000);"; }
setup_output() { printf 'former\n' >"$1/out.txt"; }
run_output() { "$driver" output "$1/out.txt" 3000; }
setup_convert() { setup_output "$@"; }
run_convert() { "$radixmill" convert -q -o "$1/out.txt" "$work/in.txt"; }
# The padded form keeps its results (and a piped input) in spool files
# under TMPDIR, as does the in-place road (another user's target) its new
# content: the faults go there, the output goes beside it.
setup_spool() {
    mkdir -p "$1/../spool-out" && printf 'former\n' >"$1/../spool-out/out.txt"
    if ((root)); then chown 65534 "$1/../spool-out/out.txt"; fi
}
run_spool() { TMPDIR=$1 "$radixmill" convert -q --form file -o "$1/../spool-out/out.txt" - <"$work/in.txt"; }
# Where the file system makes no nameless files: a named temporary file.
setup_named() { setup_output "$@"; }
run_named() { RADIXMILL_NO_TMPFILE=1 run_output "$@"; }
# Another user's file, and one with two links: written in place.
setup_foreign() { setup_output "$@" && chown 65534 "$1/out.txt"; }
run_foreign() { run_output "$@"; }
setup_linked() { setup_settings "$@" && ln "$1/Quillmere.conf" "$1/../link"; }
run_linked() { run_settings "$@"; }
# The user's read-only files: refused ("Permission denied") and kept.
setup_readonly() { setup_output "$@" && chmod 444 "$1"/* && chown -R 65534:65534 "$1"; }
run_readonly() { other "$radixmill" convert -q -o "$1/out.txt" "$work/in.txt"; }
setup_readonly_settings() { setup_settings "$@" && chmod 444 "$1"/* && chown -R 65534:65534 "$1"; }
run_readonly_settings() { other env XDG_CONFIG_HOME="$1" "$driver" settings "1;"; }

judge() { # path dir file former expected status stdout stderr label
    local path=$1 dir=$2 file=$3 former=$4 expected=$5 status=$6 out=$7 err=$8 label=$9 problem=
    if grep -qE 'AddressSanitizer|runtime error|LeakSanitizer' "$err" || ((status == 99)); then
        problem="sanitizer report"
    elif ((status == 0)); then
        cmp -s "$file" "$expected" || problem="said success, file not complete"
    else
        [[ $label == *EINTR* ]] && problem="EINTR reported instead of retried"
        [[ -s $err ]] || problem="failed without a message"
        grep -q saved "$out" && problem="failed, yet said saved"
        # In place, a write, sync or close fails only after room was reserved.
        [[ $path =~ ^(foreign|linked)$ && $label =~ ^(write|fsync|close) ]] ||
            cmp -s "$file" "$former" || cmp -s "$file" "$expected" || problem="former file lost"
    fi
    local left
    left=$(find "$dir" -mindepth 1 -maxdepth 1 ! -name "$(basename "$file")" -printf '%f\n')
    [[ -n $left ]] && problem="${problem:+$problem; }left behind: $left"
    if [[ -n $problem ]]; then
        echo "FAIL $path $label: $problem (status $status)"
        sed 's/^/    /' "$err" | head -3
        failures=$((failures + 1))
    fi
}

for path in settings output convert spool named foreign linked readonly readonly_settings; do
    ((!root)) && [[ $path =~ ^(foreign|readonly) ]] && echo "skipped $path: needs root for another user's file" && continue
    base="$work/$path" && mkdir -p "$base"
    dir="$base/dir"
    file="$dir/out.txt"
    [[ $path =~ settings|linked ]] && file="$dir/Quillmere.conf"
    [[ $path == spool ]] && file="$base/spool-out/out.txt"
    reset() {
        rm -rf "$dir" "$base/spool-out" "$base/link" && mkdir -p "$dir"
        if declare -F "setup_$path" >/dev/null; then "setup_$path" "$dir"; fi
    }
    reset
    cp "$file" "$base/former" 2>/dev/null || : >"$base/former"
    if [[ $path == readonly* ]]; then
        "run_$path" "$dir" >"$base/stdout" 2>"$base/stderr"
        status=$? && grep -q 'Permission denied' "$base/stderr" || status=0 # not refused
        judge "$path" "$dir" "$file" "$base/former" /dev/null "$status" "$base/stdout" "$base/stderr" refused
        total=$((total + 1)) && summary+=("$path: refused, 1 run") && continue
    fi
    "run_$path" "$dir" >/dev/null 2>&1 || { echo "FAIL $path: does not run without faults"; failures=$((failures + 1)); continue; }
    cp "$file" "$base/expected"
    [[ $path == linked && $(stat -c %h "$file") != 2 || $path == foreign && $(stat -c %u "$file") != 65534 ]] &&
        echo "FAIL $path: links or owner changed" && failures=$((failures + 1))
    reset
    RADIXMILL_FAULT_DIR=$dir RADIXMILL_FAULT_COUNTS=$base/counts LD_PRELOAD=$shim \
        "run_$path" "$dir" >/dev/null 2>&1
    runs=0
    while read -r call count; do
        for ((n = 1; n <= count; n++)); do
            for error in ENOSPC EIO EINTR; do
                reset
                RADIXMILL_FAULT_DIR=$dir RADIXMILL_FAULT_CALL=$call RADIXMILL_FAULT_N=$n \
                    RADIXMILL_FAULT_ERRNO=$error LD_PRELOAD=$shim \
                    "run_$path" "$dir" >"$base/stdout" 2>"$base/stderr"
                status=$?
                judge "$path" "$dir" "$file" "$base/former" "$base/expected" "$status" \
                    "$base/stdout" "$base/stderr" "$call#$n $error"
                runs=$((runs + 1))
            done
        done
    done <"$base/counts"
    total=$((total + runs))
    summary+=("$path: $(tr '\n' ' ' <"$base/counts")-> $runs runs")
done

# A signal while convert -o writes (job control: a background job keeps
# SIGINT): with nameless files not even SIGKILL leaves anything; a named
# one goes on SIGINT, SIGTERM and SIGHUP, and the program ends by the signal.
seq 1 3000000 >"$work/big.txt"
set -m && exec 3>&2 2>/dev/null # not the shell's word on each job
for road in nameless:INT nameless:KILL named:INT named:TERM named:HUP; do
    dir="$work/signals" && rm -rf "$dir" && mkdir -p "$dir" && printf 'former\n' >"$dir/out.txt"
    [[ $road == named* ]] && export RADIXMILL_NO_TMPFILE=1 LD_PRELOAD=$shim
    "$radixmill" convert -q --form results -o "$dir/out.txt" "$work/big.txt" &
    pid=$! && unset RADIXMILL_NO_TMPFILE LD_PRELOAD
    for ((i = 0; i < 200; i++)); do # until a descriptor is open on the new content
        if find "/proc/$pid/fd" -lname "$dir/[#.]*" 2>/dev/null | grep -q .; then break; fi
        sleep 0.05
    done
    kill -"${road#*:}" "$pid" && wait "$pid"
    status=$? total=$((total + 1)) left=$(ls -A "$dir")
    if ((i == 200 || status != 128 + $(kill -l "${road#*:}"))) || [[ $left != out.txt || $(<"$dir/out.txt") != former ]]; then
        echo "FAIL signal $road: status $status, left: $left" && failures=$((failures + 1))
    fi
done
exec 2>&3 3>&- && set +m
summary+=("signals: 5 runs")

printf '%s\n' "${summary[@]}"
echo "$total runs, $failures failures"
((failures == 0))
