#!/usr/bin/env bash
# The deb-src lines scripts/setup-web.sh derives from apt's configured sources: one-line and
# deb822 files, options, comments, disabled entries and source entries already there.
set -u
SOURCE_DIR="$1"
ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
mkdir -p "$ROOT/etc/apt/sources.list.d"

cat >"$ROOT/etc/apt/sources.list" <<'LIST'
# a comment line, then a disabled entry
#deb file:/srv/disabled stable main
deb [ arch=amd64 signed-by=/srv/keys/local.gpg ] file:/srv/mirror stable main contrib   # trailing comment
deb-src file:/srv/mirror stable main
deb http://127.0.0.1/debian stable-updates main

deb-src [signed-by=/srv/keys/local.gpg] file:/srv/mirror stable main contrib
LIST

cat >"$ROOT/etc/apt/sources.list.d/b-local.sources" <<'SOURCES'
# the main archive, two suites and two components
Types: deb
URIs: http://127.0.0.1/debian
Suites: stable stable-backports
Components: main non-free-firmware
Signed-By: /srv/keys/local.gpg

Types: deb deb-src
URIs: file:/srv/mirror file:/srv/second
Suites: testing
Components: main
Architectures: amd64

Enabled: no
Types: deb
URIs: file:/srv/off
Suites: stable
Components: main

types: deb
uris: file:/srv/flat
suites: ./
trusted: yes
SOURCES

cat >"$ROOT/etc/apt/sources.list.d/a-extra.list" <<'LIST'
deb [trusted=yes] file:/srv/extra sid main
LIST

cat >"$ROOT/etc/apt/sources.list.d/c-inline.sources" <<'SOURCES'
Types: deb
URIs: file:/srv/inline
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGQ
 -----END PGP PUBLIC KEY BLOCK-----
SOURCES

# Files apt does not read.
echo "deb file:/srv/ignored stable main" >"$ROOT/etc/apt/sources.list.d/old.list.disabled"
echo "deb file:/srv/ignored stable main" >"$ROOT/etc/apt/sources.list.d/old.list.save"

expected='deb-src [signed-by=/srv/keys/local.gpg] file:/srv/mirror stable main contrib
deb-src file:/srv/mirror stable main
deb-src http://127.0.0.1/debian stable-updates main
deb-src [trusted=yes] file:/srv/extra sid main
deb-src [signed-by=/srv/keys/local.gpg] http://127.0.0.1/debian stable main non-free-firmware
deb-src [signed-by=/srv/keys/local.gpg] http://127.0.0.1/debian stable-backports main non-free-firmware
deb-src file:/srv/mirror testing main
deb-src file:/srv/second testing main
deb-src [trusted=yes] file:/srv/flat ./'

failures=0
actual="$(KC_APT_ROOT="$ROOT" bash "$SOURCE_DIR/scripts/setup-web.sh" --print-source-lines 2>"$ROOT/err")"
if [ "$actual" != "$expected" ]; then
  echo "FAIL: derived source lines differ (expected, then derived):"
  diff <(echo "$expected") <(echo "$actual")
  failures=$((failures + 1))
fi
if ! grep -q "c-inline.sources:1: Signed-By holds a key inline" "$ROOT/err"; then
  echo "FAIL: the entry with an inline key is not named on stderr"
  sed 's/^/  stderr: /' "$ROOT/err"
  failures=$((failures + 1))
fi
# No configured source at all: nothing derived.
empty="$(mktemp -d)"
if [ -n "$(KC_APT_ROOT="$empty" bash "$SOURCE_DIR/scripts/setup-web.sh" --print-source-lines)" ]; then
  echo "FAIL: lines derived from no sources"
  failures=$((failures + 1))
fi
rmdir "$empty"
echo "setup_web_sources: $((3 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
