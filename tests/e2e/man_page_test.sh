#!/usr/bin/env bash
# Installs a build into a temporary prefix: the program and its manual page
# must land where users look for them, the installed program must run, and
# the page must render on an 80-column terminal without a warning, within
# the width, and quote the program's prompts as the program writes them.
# Then the README's uninstall command, run as written, must leave nothing
# of the install behind, the folders it made included, and keep a folder
# that was there before.
#
# Usage: man_page_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
source=$2
export LC_ALL=C.UTF-8 MANWIDTH=80

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
record="$build/install_record.txt"
# The record of an install made from this build folder for real is set
# aside, so that the uninstall below removes only the test's installs.
if [ -e "$record" ]; then
  mv "$record" "$record.kept"
  trap 'rm -rf "$work"; rm -f "$record"; mv "$record.kept" "$record"' EXIT
else
  trap 'rm -rf "$work"; rm -f "$record"' EXIT
fi

# A prefix the install makes, and one whose bin folder was there before.
prefix="$work/made"
mkdir -p "$work/kept/bin"
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake --install "$build" --prefix "$work/kept" >/dev/null
program="$prefix/bin/pelatone"
page="$prefix/share/man/man1/pelatone.1"

[ -x "$program" ] || fail "bin/pelatone not installed"
if [ -f "$page" ]; then
  cmp -s "$source/doc/pelatone.1" "$page" || fail "installed page differs from doc/pelatone.1"
else
  fail "share/man/man1/pelatone.1 not installed"
  page="$source/doc/pelatone.1"
fi

# The installed program runs on its own: the usage screen, status 0.
if [ -x "$program" ]; then
  status=0
  usage=$("$program" '/?' </dev/null | tr -d '\r\a') || status=$?
  [ "$status" -eq 0 ] || fail "installed pelatone /? exited $status"
  grep -qF 'Usage: PELATONE [x:][\path]filename[.ext]' <<<"$usage" ||
    fail "installed pelatone /? shows no usage screen"
fi

if ! command -v man >/dev/null; then
  fail "man is missing (Debian package man-db)"
else
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man reports: $warnings"

  rendered=$(man -l "$page" 2>/dev/null)
  widest=$(wc -L <<<"$rendered")
  [ "$widest" -le 80 ] || fail "rendered page is $widest columns wide"

  for section in NAME SYNOPSIS DESCRIPTION ARGUMENTS PROMPTS FORMATS \
                 "FILE NAMES" DIAGNOSTICS "EXIT STATUS" ENVIRONMENT EXAMPLES; do
    grep -qx "$section" <<<"$rendered" || fail "no section $section"
  done

  # Every prompt as the program's code writes it, and as the page quotes it
  # (lines joined, so that a text broken across lines still matches).
  joined=$(tr -s ' \n' '  ' <<<"$rendered")
  prompts=(
    'Enter input filename: '
    'Enter output filename: '
    'Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:'
    'What is the speed of the file in Hertz'
    'What is the size of the file in bytes (See Above)'
    'Enter 12 character description for the file'
  )
  for prompt in "${prompts[@]}"; do
    grep -rqF --include='*.cc' --exclude='*_test.cc' "\"$prompt\"" "$source/src" ||
      fail "the program no longer writes the prompt '$prompt'"
    grep -qF "$prompt" <<<"$joined" || fail "the page does not quote '$prompt'"
  done
  # A trailing blank is part of the two name prompts; the page shows them quoted.
  for prompt in 'Enter input filename: ' 'Enter output filename: '; do
    grep -qF "\"$prompt\"" <<<"$joined" || fail "the page drops the blank of '$prompt'"
  done
fi

# The uninstall command of the README, with its build folder.
uninstall=$(grep -E '^    (sudo )?cmake -P build/release/uninstall\.cmake$' "$source/README.md" |
            head -n 1 | sed -e 's/^ *//' -e 's/^sudo //')
if [ -z "$uninstall" ]; then
  fail "the README shows no uninstall command 'cmake -P build/release/uninstall.cmake'"
else
  [ -s "$record" ] || fail "the installs wrote no $record"
  (cd "$source" && eval "${uninstall//build\/release/$build}") >/dev/null
  left=$(cd "$work" && find . -mindepth 1 | sort | xargs)
  [ "$left" = "./kept ./kept/bin" ] ||
    fail "after '$uninstall' the temporary folder holds: $left (not ./kept ./kept/bin)"
  [ ! -e "$record" ] || fail "the uninstall left $record"
fi

[ "$failures" -eq 0 ] || exit 1
echo "man page, install and uninstall: all checks passed"
