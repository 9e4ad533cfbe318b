#!/usr/bin/env bash
# A refused source costs no copy: refusing a 1 GiB sparse 16-bit WAV takes
# at most twice as long as refusing one of 4 KiB (the fastest of several
# runs of each, in this one run, so that the figure is a ratio and not a
# time); strace shows no copy_file_range, no write to a file, no link and
# no file created for a refused source; and a wildcard run that ends at a
# refused file keeps the conversion made before it and creates nothing
# for the refused one.
#
# Usage: refusal_costs_test.sh PELATONE
set -euo pipefail
export LC_ALL=C
unset COMSPEC
# A sanitizer build's leak check cannot run under strace (ptrace).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

program=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
type -P strace >/dev/null || fail "needs strace (scripts/install-packages installs it)"
work=$(mktemp -d "${TMPDIR:-/tmp}/pelatone-refusals.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
cd "$work"

# wav NAME BITS LENGTH: a mono WAV of 22050 Hz and BITS bits per sample
# whose lengths say LENGTH bytes, made that long without writing samples.
wav() {
  python3 - "$@" <<'PY'
import struct, sys
name, bits, length = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
block = bits // 8
header = (b"RIFF" + struct.pack("<I", length - 8) + b"WAVEfmt "
          + struct.pack("<IHHIIHH", 16, 1, 1, 22050, 22050 * block, block, bits)
          + b"data" + struct.pack("<I", length - 44))
with open(name, "wb") as out:
    out.write(header)
    out.truncate(length)
PY
}

mkdir small big
wav small/IN.WAV 16 4096
wav big/IN.WAV 16 $((1 << 30))
# Sentinels: the files are what the rows say.
[[ $(stat -c %s big/IN.WAV) == $((1 << 30)) ]] || fail "the 1 GiB file was not made"
[[ $(stat -c %s small/IN.WAV) == 4096 ]] || fail "the 4 KiB file was not made"

# refuse DIR: one refused run in DIR; checks its verdict.
refuse() {
  local status=0
  (cd "$1" && "$program" IN.WAV OUT.VOC V </dev/null >out.txt 2>err.txt) || status=$?
  ((status == 1)) || fail "$1: status $status, not 1"
  grep -q "error 77: Not an 8-bit mono PCM file; 16 bits per sample" "$1/err.txt" ||
    fail "$1: $(cat "$1/err.txt")"
  [[ ! -e $1/OUT.VOC ]] || fail "$1: a target was left"
}

# fastest DIR: the fastest of seven refused runs, in nanoseconds.
fastest() {
  local best= start end
  for _ in 1 2 3 4 5 6 7; do
    start=$(date +%s%N)
    refuse "$1"
    end=$(date +%s%N)
    ((${best:-999999999999} > end - start)) && best=$((end - start))
  done
  echo "$best"
}

small=$(fastest small)
big=$(fastest big)
echo "refusing 4 KiB: $((small / 1000)) us; refusing 1 GiB: $((big / 1000)) us"
((big <= 2 * small)) || fail "refusing 1 GiB took $big ns, more than twice the $small ns of 4 KiB"

# What a refused source costs, call by call: its head is read, nothing is
# made or written.
# -y names each descriptor's file: a write to a pipe (a sanitizer's probe)
# or a device is no write to a file.
(cd big && strace -f -y -o calls -e trace=%file,%desc "$program" IN.WAV OUT.VOC V \
  </dev/null >/dev/null 2>&1) || true
grep -q 'pread64([0-9]*<[^>]*/IN\.WAV>, "RIFF' big/calls ||
  fail "strace did not see the source's head read"
if grep -E 'copy_file_range|linkat|pwrite64|O_TMPFILE|O_CREAT|\.pelatone-' big/calls; then
  fail "a refused source was copied, written or given a temporary"
fi
if grep -P '^\d+ +write(v)?\(\d+</(?!dev/)' big/calls; then
  fail "a refused source's run wrote to a file"
fi

# A wildcard run over a good file, a refused one and a good one: the first
# is converted, the run ends at the second, and only the first's copy is
# created.
mkdir batch
wav batch/A.WAV 8 4096
wav batch/B.WAV 16 4096
wav batch/C.WAV 8 4096
status=0
(cd batch && strace -f -o ../batch.calls -e trace=%file,%desc "$program" '*.WAV' '*.VOC' V \
  </dev/null >/dev/null 2>err.txt) || status=$?
((status == 1)) || fail "the wildcard run ended with status $status, not 1"
grep -q "^pelatone: 'B.WAV': error 77: " batch/err.txt || fail "$(cat batch/err.txt)"
[[ $(cd batch && ls | tr '\n' ' ') == "A.VOC A.WAV B.WAV C.WAV err.txt " ]] ||
  fail "the folder holds $(ls batch)"
[[ $(head -c 4 batch/A.VOC) == Crea ]] || fail "A.VOC is not a converted VOC"
made=$(grep -cE 'O_TMPFILE|O_CREAT' batch.calls || true)
((made == 1)) || fail "$made files created in the wildcard run, not the one of A.VOC"
! grep -q 'B\.VOC' batch.calls || fail "a name was made for the refused B.WAV"
echo "refused sources cost no copy"
