#!/bin/sh
# Runs build/lq-invoke on a few requests and compares its whole output.
set -eu
runner="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '# held\n' > "$tmp/held.md"
mkdir "$tmp/folder"

actual=$(printf '%s\n' \
  '{"cmd":"os_locale"}' \
  '{"cmd":"OS_LOCALE"}' \
  '' \
  '{"wait":5}' \
  '{"window":"editor-two","cmd":"take_pending_open_file","args":{"ignored":true}}' \
  '{"cmd":"take_pending_open_file"}' \
  'not a request' \
  | env -i HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" LANGUAGE= LC_ALL= LC_MESSAGES= LANG=pt_BR.UTF-8 \
      "$runner" "$tmp/held.md" "$tmp/folder" "$tmp/missing.md" "$tmp/held.md" 2>/dev/null)

expected=$(printf '%s\n' \
  '{"seq":1,"ok":"pt-BR"}' \
  '{"seq":2,"err":"Command OS_LOCALE not found"}' \
  "{\"seq\":3,\"ok\":[\"$tmp/held.md\",\"$tmp/held.md\"]}" \
  '{"seq":4,"ok":[]}' \
  '{"seq":5,"err":"invalid request: a request is a JSON object"}')

if [ "$actual" != "$expected" ]; then
  echo "unexpected output:"
  echo "$actual"
  echo "expected:"
  echo "$expected"
  exit 1
fi

# No language at all: the empty string.
out=$(echo '{"cmd":"os_locale"}' | env -i HOME="$tmp" LC_ALL=C "$runner" 2>/dev/null)
[ "$out" = '{"seq":1,"ok":""}' ] || { echo "os_locale without a language: $out"; exit 1; }

# An empty input ends at once.
out=$(printf '' | env -i HOME="$tmp" "$runner")
[ -z "$out" ] || { echo "empty input printed: $out"; exit 1; }
echo "lq-invoke smoke test passed"
