#!/usr/bin/env bash
# Builds the benchmarks (Release, no sanitizers) and runs them all, then prints one table: each
# figure beside its reference, their ratio, the aim and whether it is met. Ratios, not absolute
# times, are the figures: they hold from machine to machine; nothing here is a test.
#
#   scripts/bench.sh            the table
#   BENCH_KEEP=dir scripts/bench.sh   also keeps the raw JSON figures in dir
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/install-deps.sh" bench
build="$top/build/bench"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVA_BENCH=ON \
    -DTORVA_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target torva setup sixel_bench first_screen bare_screen >/dev/null

out=${BENCH_KEEP:-$(mktemp -d)}
mkdir -p "$out"
[ -n "${BENCH_KEEP:-}" ] || trap 'rm -rf "$out"' EXIT

echo "Graph pages: sixel encoders ..." >&2
if ! "$build/bench/sixel_bench" --benchmark_out="$out/sixel.json" --benchmark_out_format=json \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true >"$out/sixel.log" 2>&1; then
  cat "$out/sixel.log" >&2
  exit 1
fi
echo "Whole-process figures in a pseudo-terminal ..." >&2
# Debian's python3-pyte is installed for the system's interpreter.
/usr/bin/python3 "$top/bench/terminal_bench.py" --torva "$build/torva" \
  --bare "$build/bench/bare_screen" --first-screen "$build/bench/first_screen" \
  --data "$top/data" --out "$out/terminal.json"
echo "The browser page in headless chromium ..." >&2
"$top/scripts/web.sh" --build-only >/dev/null
# What a user would otherwise install: both programs as installed, stripped.
installed="$out/installed"
rm -rf "$installed"
cmake --install "$build" --prefix "$installed" --strip >/dev/null
node "$top/bench/web_bench.js" "$top/build/web/site" "$out/web.json" \
  "$installed/bin/torva" "$installed/libexec/torva/setup"
/usr/bin/python3 "$top/bench/report.py" "$out/sixel.json" "$out/terminal.json" "$out/web.json"
