#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/setup.sh [--browser] [--web] [--clang] [--slurm] [--format]
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libglm-dev libfmt-dev libstb-dev
  libsdl2-dev libglew-dev libgl-dev libimgui-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3  # the layer check and the test-count check of make test
  fonts-dejavu-core  # the window's labels and the font tests use DejaVu Sans
  python3 python3-jsonschema  # the content schema's test checks it with an independent validator
)

# --browser: also what the report's browser check needs (heavy, so only for that target).
# --web: also the page's toolchain (scripts/setup-web.sh, for make web and make web-test).
# --clang: the compiler and sanitizer runtimes of the sanitizer and fuzz builds.
# --slurm: the scheduler's daemons and clients and munge (make slurm-test starts its own cluster).
# --format: Debian's clang-format, for make format-check.
for option in "$@"; do
  case "$option" in
    --browser) PACKAGES+=(chromium python3) ;;
    --web) PACKAGES+=(emscripten chromium tcl fonts-dejavu-core dpkg-dev brotli gzip python3-fonttools) ;;
    --clang) PACKAGES+=(clang libclang-rt-dev) ;;
    --slurm) PACKAGES+=(slurm-wlm munge iproute2 procps) ;;
    --format) PACKAGES+=(clang-format) ;;
    *) echo "setup: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
