#!/usr/bin/env bash
# Prepares the web build (`make web`, `make web-test`): installs the Emscripten toolchain, Chromium
# and what building SQLite's single source file needs (scripts/setup.sh --web: only what is
# missing), then fetches Debian's source packages of Bullet and SQLite into DEPS (default
# build-web/deps).
#
# The sources come from the same Debian archive as the installed packages, through apt's own
# client: apt checks the archive's signed Release files against Debian's keyring and every
# downloaded file against the hashes they list. Nothing is fetched from anywhere else.
set -euo pipefail
cd "$(dirname "$0")/.."
DEPS="${1:-build-web/deps}"

# The desktop packages too: their Bullet and SQLite versions are the ones fetched below.
bash scripts/setup.sh --web

# The versions of the installed desktop libraries, so the page runs the same physics and store.
bullet_version="$(dpkg-query -W -f='${source:Version}' libbullet-dev 2>/dev/null || true)"
sqlite_version="$(dpkg-query -W -f='${source:Version}' libsqlite3-dev 2>/dev/null || true)"
bullet_dir="$DEPS/bullet"
sqlite_dir="$DEPS/sqlite"
mkdir -p "$DEPS"
DEPS="$(cd "$DEPS" && pwd)"
stamp="$DEPS/fetched-${bullet_version}-${sqlite_version}"
if [ ! -f "$stamp" ]; then
  # A private apt configuration with the source lines of the system's own archive: the system's
  # sources and package lists stay as they are.
  apt_dir="$DEPS/apt"
  rm -rf "$apt_dir" "$DEPS/src"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$DEPS/src"
  . /etc/os-release
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  {
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $VERSION_CODENAME main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $VERSION_CODENAME-updates main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $VERSION_CODENAME-security main"
  } >"$apt_dir/sources.list"
  apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
               -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
               -o "APT::Sandbox::User=root")
  apt-get "${apt_options[@]}" update -qq
  (cd "$DEPS/src" && apt-get "${apt_options[@]}" source -qq \
      "bullet${bullet_version:+=$bullet_version}" "sqlite3${sqlite_version:+=$sqlite_version}")
  rm -rf "$bullet_dir" "$sqlite_dir"
  mv "$DEPS"/src/bullet-*/ "$bullet_dir"
  # SQLite's tree builds its one-file form (sqlite3.c, sqlite3.h) with its own tools.
  sqlite_tree="$(ls -d "$DEPS"/src/sqlite3-*/)"
  mkdir -p "$DEPS/src/sqlite-build"
  (cd "$DEPS/src/sqlite-build" && "$sqlite_tree/configure" --disable-tcl --disable-readline >configure.log 2>&1 &&
     make sqlite3.c >make.log 2>&1)
  mkdir -p "$sqlite_dir"
  cp "$DEPS/src/sqlite-build/sqlite3.c" "$DEPS/src/sqlite-build/sqlite3.h" "$sqlite_dir/"
  rm -rf "$DEPS/src" "$apt_dir"
  rm -f "$DEPS"/fetched-*
  touch "$stamp"
  echo "setup-web: Bullet ${bullet_version} and SQLite ${sqlite_version} sources in $DEPS"
fi
