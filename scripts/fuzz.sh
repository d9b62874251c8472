#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs them.
#
#   scripts/fuzz.sh smoke            replays every committed case in fuzz/corpus/, then fuzzes each
#                                    target in turn for a short time (about 3.5 minutes in all; set
#                                    FUZZ_SMOKE_SECONDS for the time per target, default 35)
#   scripts/fuzz.sh long [seconds]   fuzzes all targets at once, each for `seconds` (default 3600),
#                                    keeping the corpus grown in build/fuzz/corpus/<target> from one
#                                    long run to the next; findings go to build/fuzz/artifacts/<target>
#   scripts/fuzz.sh build            only builds the targets
#
# Targets: fuzz_torva_run (a whole tutor run fed with key codes), fuzz_setup_run (the same for
# setup), fuzz_files (the files the programs read, with fuzzed contents), fuzz_numbers (the number
# parser and formats, and the line checked as a pad line), fuzz_terminal_input (the terminal front
# end's input path: key decoder, reply filter, probe), fuzz_bank (the practice bank's parser and
# the seeded draw). A finding is a file crash-*/timeout-*/leak-* beside the target's log; replay it
# with build/fuzz/fuzz/<target> FILE, and keep it as a case by copying it into fuzz/corpus/<target>/.
# FUZZ_BUILD chooses another build folder; FUZZ_TARGETS a subset of the targets.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

mode=${1:-smoke}
build=${FUZZ_BUILD:-build/fuzz}
targets=${FUZZ_TARGETS:-"fuzz_torva_run fuzz_setup_run fuzz_files fuzz_numbers fuzz_terminal_input fuzz_bank"}

max_len() {
  case $1 in
    fuzz_torva_run) echo 2048 ;;
    fuzz_setup_run) echo 256 ;;
    fuzz_files) echo 16384 ;;
    fuzz_bank) echo 4096 ;;
    *) echo 1024 ;;
  esac
}

options() {
  local target=$1
  local opts=(-max_len="$(max_len "$target")" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1)
  [ -f "$top/fuzz/$target.dict" ] && opts+=(-dict="$top/fuzz/$target.dict")
  # A problem takes some thirty keys: let key scripts be long from the start.
  [ "$target" = fuzz_torva_run ] && opts+=(-len_control=0)
  echo "${opts[@]}"
}

scripts/install-deps.sh fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTORVA_SANITIZE=ON -DTORVA_FUZZ=ON -DTORVA_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $targets
[ "$mode" = build ] && exit 0

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

case $mode in
  smoke)
    seconds=${FUZZ_SMOKE_SECONDS:-35}
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    for target in $targets; do
      mkdir -p "$scratch/$target"
      cp -r "fuzz/corpus/$target/." "$scratch/$target/" 2>/dev/null || true
      echo "== $target: the committed cases, then $seconds s of fuzzing"
      # shellcheck disable=SC2046
      (cd "$scratch" && "$top/$build/fuzz/$target" $(cd "$top" && options "$target") \
        -max_total_time="$seconds" -artifact_prefix="$scratch/$target-" "$scratch/$target" \
        >"$scratch/$target.log" 2>&1) || {
        tail -n 60 "$scratch/$target.log"
        mkdir -p "$build/findings"
        cp "$scratch/$target"-* "$build/findings/" 2>/dev/null || true
        echo "== $target found a fault; the input is kept in $build/findings/" >&2
        exit 1
      }
      grep -E '^(stat::number_of_executed_units|#[0-9]+[[:space:]]+DONE)' "$scratch/$target.log" || true
    done
    ;;
  long)
    seconds=${2:-3600}
    pids=()
    for target in $targets; do
      corpus="$build/corpus/$target"
      artifacts="$build/artifacts/$target"
      mkdir -p "$corpus" "$artifacts"
      cp -rn "fuzz/corpus/$target/." "$corpus/" 2>/dev/null || true
      echo "== $target for $seconds s: log $build/$target.log"
      # shellcheck disable=SC2046
      "$build/fuzz/$target" $(options "$target") -max_total_time="$seconds" \
        -artifact_prefix="$artifacts/" "$corpus" >"$build/$target.log" 2>&1 &
      pids+=($!)
    done
    status=0
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    for target in $targets; do
      echo "== $target"
      grep -E '^#[0-9]+[[:space:]]+(DONE|NEW|REDUCE|pulse)' "$build/$target.log" | tail -n 1 || true
      ls "$build/artifacts/$target" 2>/dev/null | sed 's/^/   finding: /'
    done
    exit $status
    ;;
  *)
    echo "usage: scripts/fuzz.sh smoke | long [seconds] | build" >&2
    exit 2
    ;;
esac
