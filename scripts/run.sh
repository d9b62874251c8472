#!/usr/bin/env bash
# Builds the tutor and runs it in this terminal, from the working folder run/ (created on the
# first run from data/; the reference texts there can be edited). When run/ holds no
# ScreenNo.TXT, setup runs first to record the graphics adapter.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/install-deps.sh" build
build="$top/build/release"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVA_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target torva setup >/dev/null

work="$top/run"
mkdir -p "$work"
for f in "$top"/data/*; do
  [ -e "$work/$(basename "$f")" ] || cp "$f" "$work/"
done
cd "$work"
if ! ls | grep -qix 'screenno.txt'; then
  "$build/setup"
fi
exec "$build/torva"
