#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails every open, write, fsync, close and rename of each write path in
# turn (the N-th call, for every N up to what the path makes), with ENOSPC,
# EIO and EINTR, and checks after each run: the former file intact or the
# new one complete; a failure reported (status not 0, a message) and never
# "saved"; EINTR retried, never reported; no temporary file left behind.
# Usage: run_faults.sh SHIM DRIVER RADIXMILL
set -uo pipefail
shim=$1 driver=$2 radixmill=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0:exitcode=99
export QT_QPA_PLATFORM=offscreen
failures=0 total=0
summary=()

seq 1 5000 >"$work/in.txt"

# Per path: the folder whose calls count, a set-up, the command, the file
# to judge and the folder that must hold nothing else afterwards.
setup_settings() { printf '[Other]\nk=1\n\n[Radixmill]\nZip%%20Codes="old;"\n' >"$1/Quillmere.conf"; }
run_settings() { XDG_CONFIG_HOME=$1 "$driver" settings "$(seq -s ';' 1 8000);"; }
setup_output() { printf 'former\n' >"$1/out.txt"; }
run_output() { "$driver" output "$1/out.txt" 20000; }
setup_convert() { setup_output "$@"; }
run_convert() { "$radixmill" convert -q -o "$1/out.txt" "$work/in.txt"; }
# The padded form keeps its results (and a piped input) in spool files
# under TMPDIR: the faults go there, the output goes beside it.
setup_spool() { mkdir -p "$1/../spool-out" && printf 'former\n' >"$1/../spool-out/out.txt"; }
run_spool() { TMPDIR=$1 "$radixmill" convert -q --form file -o "$1/../spool-out/out.txt" - <"$work/in.txt"; }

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
        cmp -s "$file" "$former" || cmp -s "$file" "$expected" || problem="former file lost"
    fi
    local left
    left=$(ls -A "$dir" | grep -vxF "$(basename "$file")")
    [[ -n $left ]] && problem="${problem:+$problem; }left behind: $left"
    if [[ -n $problem ]]; then
        echo "FAIL $path $label: $problem (status $status)"
        sed 's/^/    /' "$err" | head -3
        failures=$((failures + 1))
    fi
}

for path in settings output convert spool; do
    base="$work/$path" && mkdir -p "$base"
    dir="$base/dir"
    file="$dir/out.txt"
    [[ $path == settings ]] && file="$dir/Quillmere.conf"
    [[ $path == spool ]] && file="$base/spool-out/out.txt"
    reset() {
        rm -rf "$dir" "$base/spool-out" && mkdir -p "$dir"
        if declare -F "setup_$path" >/dev/null; then "setup_$path" "$dir"; fi
    }
    reset
    cp "$file" "$base/former" 2>/dev/null || : >"$base/former"
    "run_$path" "$dir" >/dev/null 2>&1 || { echo "FAIL $path: does not run without faults"; failures=$((failures + 1)); continue; }
    cp "$file" "$base/expected"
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
printf '%s\n' "${summary[@]}"
echo "$total runs, $failures failures"
((failures == 0))
