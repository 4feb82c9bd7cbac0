#!/bin/sh
# The include check of the folder table: an include that reaches up into a
# folder not built on, or into no folder of the table, stops it; includes
# along the table, of the folder itself and without a folder pass.
# Usage: include_directions_test.sh <cmake> <check script>
set -eu
cmake="$1"
script="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# check <expected: pass|fail> <file> <include line> [<text the failure names>]
check() {
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src/low" "$tmp/src/high/sub" "$tmp/src/low/tools" "$tmp/src/low/build"
  printf '#include "low/a.h"\n#include "generated.h"\n#include <gtk/gtk.h>\n' >"$tmp/src/high/ok.cpp"
  printf '%s\n' "$3" >"$tmp/src/$2"
  if "$cmake" -DSOURCE_DIR="$tmp/src" "-DTABLE=low=|high=low|high/sub=low,high" -P "$script" >"$tmp/out" 2>&1; then
    result=pass
  else
    result=fail
  fi
  if [ "$result" != "$1" ]; then
    echo "$2 with $3: expected $1, got $result"; cat "$tmp/out"; exit 1
  fi
  if [ $# -ge 4 ] && ! tr -s ' \n' ' ' <"$tmp/out" | grep -qF "$4"; then
    echo "$2 with $3: the failure does not say \"$4\""; cat "$tmp/out"; exit 1
  fi
}

check pass low/a.h '#include "low/b.h"'
check pass high/b.cpp '#include "low/a.h"'
check pass high/sub/c.cpp '#include "high/b.h"'
check fail low/a.h '#include "high/b.h"' 'src/low/a.h: "high/b.h" reaches up into high'
check fail low/tools/t.cpp '  #  include "high/b.h"' 'src/low/tools/t.cpp: "high/b.h" reaches up into high'
check fail low/build/s.cpp '#include "high/b.h"' 'src/low/build/s.cpp: "high/b.h" reaches up into high'
check fail high/b.cpp '#include "high/sub/c.h"' 'src/high/b.cpp: "high/sub/c.h" reaches up into high/sub'
check fail low/a.cpp '#include "elsewhere/x.h"' 'src/low/a.cpp: "elsewhere/x.h" is in no folder of the table'
echo "include directions: every case as expected"
