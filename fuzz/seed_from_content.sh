#!/usr/bin/env bash
# Writes a content folder as one input of the content loader's fuzz target, in its game form: each
# .json file under scenes/, templates/ and assets/ after a line "%% PATH". With SCENE, that scene's
# file is written as scenes/main.json (the scene the game plays) and the folder's own main scene is
# left out.
#   fuzz/seed_from_content.sh CONTENT_DIR [SCENE] > OUT
set -eu
content="$1"
scene="${2:-}"
cd "$content"
for path in $(find scenes templates assets -name '*.json' -type f | LC_ALL=C sort); do
  case "$path" in
    scenes/main.json) [ -n "$scene" ] && continue ;;
    "scenes/$scene.json") printf '%%%% scenes/main.json\n'; cat "$path"; printf '\n'; continue ;;
  esac
  printf '%%%% %s\n' "$path"
  cat "$path"
  printf '\n'
done
