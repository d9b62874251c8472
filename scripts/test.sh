#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, checks the naming rule
# on the lines changed, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTORVA_SANITIZE=ON -DTORVA_WERROR=ON \
  -DTORVA_TESTS=ON >/dev/null
cmake --build "$build"
# The browser page, for its end-to-end tests (web_e2e).
scripts/web.sh --build-only
# A short run of every fuzz target over its committed cases, then a fixed number of executions
# from a fixed seed (about 3 minutes): the same on every run of a commit. The suite's summary then
# closes the output.
scripts/fuzz.sh smoke
# The naming rule of .clang-tidy on the lines this change touches (both builds' compile commands
# are there now).
scripts/check_naming.py
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# Whether the browser tests ran or why they could not (they report themselves skipped).
grep -h "^SKIPPED: " "$build/Testing/Temporary/LastTest.log" 2>/dev/null || true
