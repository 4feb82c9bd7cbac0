#!/bin/sh
# The pages are rebuilt when, and only when, what they are made from changed:
# asks make (without running anything) about a fresh build stamp.
set -eu
src="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
stamp="$tmp/pages-built"
touch "$stamp"
cd "$src"
ask() { make --no-print-directory -n "$@" "$stamp" PAGES_STAMP="$stamp" 2>&1; }

if ask | grep -q "npm run build"; then
  echo "the pages would be rebuilt although nothing changed"; exit 1
fi
for changed in web/index.html web/src/editor-window/EditorWindowApp.tsx i18n/de.json package-lock.json; do
  [ -e "$changed" ] || { echo "missing $changed"; exit 1; }
  if ! ask -W "$changed" | grep -q "npm run build"; then
    echo "a change of $changed would not rebuild the pages"; exit 1
  fi
done
