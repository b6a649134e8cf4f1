#!/usr/bin/env bash
# Prepares the web build (`make web`, `make web-test`): installs the Emscripten toolchain, Chromium
# and what building SQLite's single source file needs (scripts/setup.sh --web: only what is
# missing), then fetches Debian's source packages of Bullet and SQLite into DEPS (default
# build-web/deps).
#
# Usage: scripts/setup-web.sh [DEPS]
#        scripts/setup-web.sh --print-source-lines
#
# The sources come from the archives the system's apt is already configured with: every `deb`
# entry of /etc/apt/sources.list and /etc/apt/sources.list.d/*.list and *.sources (deb822) becomes
# a `deb-src` line with the same addresses, suites, components and keys, in a private apt
# configuration (the system's own sources and package lists stay as they are). apt checks the
# archives' signed Release files and every downloaded file against the hashes they list.
# --print-source-lines only prints those lines. KC_APT_ROOT (default /) is the root the sources
# are read under.
set -euo pipefail
cd "$(dirname "$0")/.."

# The deb-src lines of the configured sources, in apt's reading order, each once. Comments and
# entries marked `Enabled: no` are left out; of the options only signed-by and trusted matter
# to source indexes. A deb822 entry whose Signed-By holds a key inline instead of naming a
# keyring file has no one-line form and is left out, with a note on stderr.
derive_source_lines() {
  local root="${KC_APT_ROOT:-/}"
  local files=()
  [ -f "$root/etc/apt/sources.list" ] && files+=("$root/etc/apt/sources.list")
  local file
  for file in "$root"/etc/apt/sources.list.d/*; do
    case "$file" in *.list | *.sources) [ -f "$file" ] && files+=("$file") ;; esac
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk '
    function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
    function emit(line) { if (!(line in seen)) { seen[line] = 1; print line } }
    function kept_option(option) { return option ~ /^(signed-by|trusted)=/ }

    function one_line_entry(text,    n, words, i, options, option_text, rest, close_at) {
      sub(/#.*/, "", text)
      text = trim(text)
      if (text == "") return
      split(text, words, /[ \t]+/)
      if (words[1] != "deb" && words[1] != "deb-src") return
      rest = trim(substr(text, length(words[1]) + 1))
      options = ""
      if (substr(rest, 1, 1) == "[") {
        close_at = index(rest, "]")
        if (close_at == 0) { print FILENAME ":" FNR ": an option list without \"]\", left out" > "/dev/stderr"; return }
        option_text = substr(rest, 2, close_at - 2)
        rest = trim(substr(rest, close_at + 1))
        n = split(trim(option_text), words, /[ \t]+/)
        for (i = 1; i <= n; i++) if (kept_option(words[i])) options = options (options == "" ? "" : " ") words[i]
      }
      if (split(rest, words, /[ \t]+/) < 2) return
      emit("deb-src " (options == "" ? "" : "[" options "] ") rest)
    }

    function end_stanza(    n, m, types, uris, suites, i, j, has_deb, options, components, line) {
      if (!in_stanza) return
      in_stanza = 0
      if (tolower(field["enabled"]) == "no") return
      has_deb = 0
      n = split(field["types"], types, /[ \t]+/)
      for (i = 1; i <= n; i++) if (types[i] == "deb" || types[i] == "deb-src") has_deb = 1
      if (!has_deb) return
      if (inline_key) {
        print stanza_file ":" stanza_line ": Signed-By holds a key inline; its deb-src entry is left out" > "/dev/stderr"
        return
      }
      options = ""
      if (field["signed-by"] != "") options = "signed-by=" field["signed-by"]
      if (tolower(field["trusted"]) == "yes") options = options (options == "" ? "" : " ") "trusted=yes"
      components = field["components"]
      n = split(field["uris"], uris, /[ \t]+/)
      m = split(field["suites"], suites, /[ \t]+/)
      for (i = 1; i <= n; i++)
        for (j = 1; j <= m; j++) {
          line = "deb-src " (options == "" ? "" : "[" options "] ") uris[i] " " suites[j]
          if (components != "") line = line " " components
          emit(line)
        }
    }

    function stanza_field(text,    colon, name) {
      if (!in_stanza) {
        in_stanza = 1; inline_key = 0; last = ""; stanza_file = FILENAME; stanza_line = FNR
        delete field
      }
      if (text ~ /^[ \t]/) {  # a continuation line: only an inline key has them here
        if (last == "signed-by") inline_key = 1
        else if (last != "") field[last] = trim(field[last] " " trim(text))
        return
      }
      colon = index(text, ":")
      if (colon == 0) return
      name = tolower(trim(substr(text, 1, colon - 1)))
      field[name] = trim(substr(text, colon + 1))
      last = name
    }

    FNR == 1 { end_stanza(); deb822 = FILENAME ~ /\.sources$/ }
    !deb822 { one_line_entry($0); next }
    /^#/ { next }
    /^[ \t]*$/ { end_stanza(); next }
    { stanza_field($0) }
    END { end_stanza() }
  ' "${files[@]}"
}

if [ "${1:-}" = "--print-source-lines" ]; then
  derive_source_lines
  exit 0
fi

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
  apt_dir="$DEPS/apt"
  rm -rf "$apt_dir" "$DEPS/src"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$DEPS/src"
  derive_source_lines >"$apt_dir/sources.list"
  if [ ! -s "$apt_dir/sources.list" ]; then
    echo "setup-web: no deb entries in ${KC_APT_ROOT:-/}etc/apt/sources.list or sources.list.d/ to take sources from" >&2
    exit 1
  fi
  echo "setup-web: source lines from the system's apt sources:"
  sed 's/^/  /' "$apt_dir/sources.list"
  apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
               -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
               -o "APT::Sandbox::User=root")
  apt-get "${apt_options[@]}" update -qq

  # The installed version's source where the archive still has it, else the archive's current one.
  source_request() {  # package installed-version
    if [ -n "$2" ] && apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null |
        awk -v want="$2" '$1 == "Version:" && $2 == want { found = 1 } END { exit !found }'; then
      echo "setup-web: $1 $2, the installed version" >&2
      echo "$1=$2"
    else
      echo "setup-web: $1: the archive no longer has ${2:-the installed version}; fetching its current one" >&2
      echo "$1"
    fi
  }
  bullet_request="$(source_request bullet "$bullet_version")"
  sqlite_request="$(source_request sqlite3 "$sqlite_version")"
  (cd "$DEPS/src" && apt-get "${apt_options[@]}" source -qq "$bullet_request" "$sqlite_request")
  rm -rf "$bullet_dir" "$sqlite_dir"
  mv "$DEPS"/src/bullet-*/ "$bullet_dir"
  # SQLite's tree builds its one-file form (sqlite3.c, sqlite3.h) with its own tools.
  sqlite_tree="$(ls -d "$DEPS"/src/sqlite3-*/)"
  mkdir -p "$DEPS/src/sqlite-build"
  (cd "$DEPS/src/sqlite-build" && "$sqlite_tree/configure" --disable-tcl --disable-readline >configure.log 2>&1 &&
     make sqlite3.c >make.log 2>&1)
  mkdir -p "$sqlite_dir"
  cp "$DEPS/src/sqlite-build/sqlite3.c" "$DEPS/src/sqlite-build/sqlite3.h" "$sqlite_dir/"
  fetched="$(cd "$DEPS/src" && ls bullet_*.dsc sqlite3_*.dsc | sed 's/\.dsc$//; s/_/ /' | paste -sd, - | sed 's/,/, /')"
  rm -rf "$DEPS/src" "$apt_dir"
  rm -f "$DEPS"/fetched-*
  touch "$stamp"
  echo "setup-web: sources of $fetched in $DEPS"
fi
