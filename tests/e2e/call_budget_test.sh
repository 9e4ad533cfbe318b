#!/usr/bin/env bash
# The file and descriptor calls a file of a wildcard run costs, counted by
# bench/file_calls (strace, runs of 20 and of 40 files): at most 14. The
# count is of calls, not of time, so it does not depend on the machine's
# load.
#
# Usage: call_budget_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
source=$2
readonly budget=14
# A sanitizer build's leak check cannot run under strace (ptrace).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

calls=$(bash "$source/bench/file_calls" pelatone "$build/pelatone")
echo "a file costs $calls file and descriptor calls (budget $budget)"
# Sentinel: a count that reached no file's work would be near zero.
awk -v c="$calls" 'BEGIN { exit !(c >= 8) }' ||
  { echo "FAIL: $calls calls a file is too few to be a conversion's count" >&2; exit 1; }
awk -v c="$calls" -v b="$budget" 'BEGIN { exit !(c <= b) }' ||
  { echo "FAIL: $calls calls a file, above the budget of $budget" >&2; exit 1; }
