#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs them.
#
#   scripts/fuzz.sh smoke            replays every committed case in fuzz/corpus/, then fuzzes each
#                                    target in turn for a fixed number of executions from a fixed
#                                    seed (about 3 minutes in all): the same commit always runs the
#                                    same inputs, so only a real fault fails it
#   scripts/fuzz.sh long [seconds]   fuzzes all targets at once, each for `seconds` (default 3600)
#                                    from a random seed (FUZZ_SEED fixes it), keeping the corpus
#                                    grown in build/fuzz/corpus/<target> from one long run to the
#                                    next; findings go to build/fuzz/artifacts/<target>
#   scripts/fuzz.sh build            only builds the targets
#
# Targets: fuzz_torva_run (a whole tutor run fed with key codes), fuzz_setup_run (the same for
# setup), fuzz_files (the files the programs read, with fuzzed contents), fuzz_numbers (the number
# parser and formats, and the line checked as a pad line), fuzz_terminal_input (the terminal front
# end's input path: key decoder, reply filter, probe), fuzz_bank (the practice bank's parser and
# the seeded draw). A finding is a file crash-*/timeout-*/leak-* beside the target's log; replay it
# with build/fuzz/fuzz/<target> FILE, and keep it as a case by copying it into fuzz/corpus/<target>/.
# FUZZ_BUILD chooses another build folder; FUZZ_TARGETS a subset of the targets; FUZZ_SMOKE_SEED
# another seed for the smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

# One line a target: its name, the longest input it is given, and the executions of its smoke run
# (about 35 s each on a developer's machine). A new target is one more line here and in
# fuzz/CMakeLists.txt.
table="
fuzz_torva_run        2048  2500
fuzz_setup_run         256  40000
fuzz_files           16384  12000
fuzz_numbers          1024  60000
fuzz_terminal_input   1024  60000
fuzz_bank             4096  300000
"

mode=${1:-smoke}
build=${FUZZ_BUILD:-build/fuzz}
targets=${FUZZ_TARGETS:-$(awk 'NF { print $1 }' <<<"$table" | xargs)}

column() {
  local value
  value=$(awk -v t="$1" -v c="$2" '$1 == t { print $c }' <<<"$table")
  [ -n "$value" ] || { echo "scripts/fuzz.sh: $1 is not in the table of targets" >&2; exit 2; }
  echo "$value"
}

options() {
  local target=$1
  local opts=(-max_len="$(column "$target" 2)" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1)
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
    seed=${FUZZ_SMOKE_SEED:-1}
    # Addresses the same from run to run: libFuzzer learns the values the code compares, pointers
    # among them, and mutates with them.
    fixed=()
    if setarch "$(uname -m)" -R true 2>/dev/null; then
      fixed=(setarch "$(uname -m)" -R)
    else
      echo "== address randomisation cannot be turned off here: the runs may differ" >&2
    fi
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    for target in $targets; do
      runs=$(column "$target" 3)
      mkdir -p "$scratch/$target"
      cp -r "fuzz/corpus/$target/." "$scratch/$target/" 2>/dev/null || true
      echo "== $target: the committed cases, then $runs executions from seed $seed"
      # A fixed seed and count, and no corpus reloads during the run (they follow the clock): the
      # same inputs every time.
      # shellcheck disable=SC2046
      (cd "$scratch" && "${fixed[@]}" "$top/$build/fuzz/$target" $(cd "$top" && options "$target") \
        -seed="$seed" -runs="$runs" -reload=0 -artifact_prefix="$scratch/$target-" \
        "$scratch/$target" >"$scratch/$target.log" 2>&1) || {
        tail -n 60 "$scratch/$target.log"
        mkdir -p "$build/findings"
        cp "$scratch/$target"-* "$build/findings/" 2>/dev/null || true
        echo "== $target found a fault; the input is kept in $build/findings/" >&2
        exit 1
      }
      grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$scratch/$target.log" || true
    done
    ;;
  long)
    seconds=${2:-3600}
    seed=${FUZZ_SEED:-0}
    pids=()
    for target in $targets; do
      corpus="$build/corpus/$target"
      artifacts="$build/artifacts/$target"
      mkdir -p "$corpus" "$artifacts"
      cp -rn "fuzz/corpus/$target/." "$corpus/" 2>/dev/null || true
      echo "== $target for $seconds s: log $build/$target.log"
      # shellcheck disable=SC2046
      "$build/fuzz/$target" $(options "$target") -max_total_time="$seconds" -seed="$seed" \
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
