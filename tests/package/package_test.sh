#!/usr/bin/env bash
# Builds the Debian package of a build folder with CPack and checks it as a
# Debian user meets it: its name, its control fields (section, dependencies
# from dpkg-shlibdeps), its file list, and what it unpacks to: a stripped
# program that runs (usage screen, one conversion), the manual page gzip -9n
# compressed and readable with man, the copyright file. lintian, when
# installed, must find no error and no warning about the copyright file.
#
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail

build=$1
source=$2
version=$3
export LC_ALL=C.UTF-8 MANWIDTH=80

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (Debian package $2)" >&2; exit 1; }
}
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need readelf binutils
need man man-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tools run below (dpkg-shlibdeps under cpack, lintian) keep their
# temporary files in a folder of the test's own, removed with it:
# dpkg-shlibdeps leaves mldbm-elf-* files behind in its TMPDIR.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb="$work/out/pelatone_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  ls "$work/out" >&2
  echo "FAIL: no package named $(basename "$deb")" >&2
  exit 1
fi

# The control fields.
info=$(dpkg-deb --info "$deb")
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pelatone ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)', not sound"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# dpkg-shlibdeps names the C library with a lowest version; the C++ runtime
# is checked once the program is unpacked, by what it needs.
depends=$(field Depends)
[[ ", $depends" == *", libc6 (>= "* ]] ||
  fail "Depends '$depends' does not name libc6 with a version"
# ALSA's library is loaded at run time for the chime, never linked.
[ "$(field Recommends)" = libasound2 ] || fail "Recommends is '$(field Recommends)', not libasound2"
[[ $depends != *libasound* ]] || fail "Depends '$depends' names ALSA's library"

# The file list: exactly these files, owned by root.
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
files=$(awk '$1 !~ /^d/ {print $NF}' <<<"$contents" | sort)
expected=$(printf '%s\n' ./usr/bin/pelatone ./usr/share/doc/pelatone/changelog.gz \
                         ./usr/share/doc/pelatone/copyright ./usr/share/man/man1/pelatone.1.gz | sort)
[ "$files" = "$expected" ] || fail "the package holds:
$files
instead of:
$expected"
owners=$(awk '{print $2}' <<<"$contents" | sort -u)
[ "$owners" = root/root ] || fail "files owned by $owners"

# Unpacked into a folder of its own.
root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/bin/pelatone"
# A plain build links the C++ runtime in, so no package of it is needed; a
# sanitizer build keeps it shared, and then it must be named.
if readelf -d "$program" | grep -q 'NEEDED.*libstdc++'; then
  [[ ", $depends" == *", libstdc++6 (>= "* ]] ||
    fail "Depends '$depends' does not name libstdc++6, which the program needs"
else
  [[ $depends != *libstdc++* ]] || fail "Depends '$depends' names the C++ runtime, linked in"
fi
page="$root/usr/share/man/man1/pelatone.1.gz"

sections=$(readelf -S --wide "$program")
grep -qE '\.(symtab|debug_info) ' <<<"$sections" && fail "usr/bin/pelatone is not stripped"

status=0
usage=$("$program" '/?' </dev/null | tr -d '\r\a') || status=$?
[ "$status" -eq 0 ] || fail "unpacked pelatone /? exited $status"
grep -qF 'Usage: PELATONE [x:][\path]filename[.ext]' <<<"$usage" ||
  fail "unpacked pelatone /? shows no usage screen"

# One conversion: a WAV tone to VOC, in a folder of its own.
mkdir "$work/run"
"$build/make_tone" "$work/run/BELL.WAV" 11025 1
cp "$work/run/BELL.WAV" "$work/original.wav"
status=0
transcript=$(cd "$work/run" && "$program" BELL.WAV BELL.VOC V </dev/null | tr -d '\r\a') ||
  status=$?
[ "$status" -eq 0 ] || fail "unpacked pelatone BELL.WAV BELL.VOC V exited $status: $transcript"
grep -qF 'Converting MicroSoft WAV to Creative Labs VOC...' <<<"$transcript" ||
  fail "the conversion does not report WAV to VOC: $transcript"
cmp -s "$work/run/BELL.WAV" "$work/original.wav" || fail "the conversion changed BELL.WAV"
if [ -f "$work/run/BELL.VOC" ]; then
  [ "$(head -c 20 "$work/run/BELL.VOC")" = $'Creative Voice File\x1a' ] ||
    fail "BELL.VOC does not begin with the VOC signature"
  cmp -s <(tail -c +33 "$work/run/BELL.VOC") <(tail -c +33 "$work/original.wav") ||
    fail "BELL.VOC differs from BELL.WAV behind its 32-byte header"
else
  fail "the conversion made no BELL.VOC"
fi

# The page: gzip -9n (maximum compression flag, no name, no time stamp),
# the page of the source tree, and man reads it without a warning.
if [ -f "$page" ]; then
  gzip_header=$(od -A n -t u1 -N 10 "$page" | xargs)
  read -r id1 id2 method flags mtime0 mtime1 mtime2 mtime3 extra os <<<"$gzip_header"
  [ "$id1 $id2 $method" = "31 139 8" ] || fail "pelatone.1.gz is not gzip data ($gzip_header)"
  [ $((flags & 8)) -eq 0 ] || fail "pelatone.1.gz keeps a file name (gzip without -n)"
  [ "$mtime0$mtime1$mtime2$mtime3" = 0000 ] || fail "pelatone.1.gz keeps a time stamp"
  [ "$extra" = 2 ] || fail "pelatone.1.gz is not compressed with -9 (flag $extra)"
  cmp -s <(gzip -dc "$page") "$source/doc/pelatone.1" ||
    fail "the packaged page differs from doc/pelatone.1"
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man reports: $warnings"
  rendered=$(man -l "$page" 2>/dev/null)
  grep -qx NAME <<<"$rendered" && grep -q '^ *pelatone - ' <<<"$rendered" ||
    fail "the packaged page does not render a NAME section for pelatone"
else
  fail "usr/share/man/man1/pelatone.1.gz not unpacked"
fi
cmp -s "$root/usr/share/doc/pelatone/copyright" "$source/packaging/copyright" ||
  fail "usr/share/doc/pelatone/copyright is not packaging/copyright"

if command -v lintian >/dev/null; then
  # lintian warns on stderr when run as root; its findings go to stdout.
  findings=$(lintian --fail-on none "$deb" 2>/dev/null)
  echo "lintian $(lintian --print-version): ${findings:-no findings}"
  errors=$(grep '^E: ' <<<"$findings" || true)
  [ -z "$errors" ] || fail "lintian reports errors:
$errors"
  copyright=$(grep -E '^[EW]: .*copyright' <<<"$findings" || true)
  if [ -n "$copyright" ]; then
    fail "lintian finds fault with the copyright file:
$copyright"
  else
    echo "lintian: no warning about the copyright file"
  fi
else
  echo "lintian not installed: not run"
fi

[ "$failures" -eq 0 ] || exit 1
echo "Debian package $(basename "$deb"): all checks passed"
