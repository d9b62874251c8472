#!/usr/bin/env bash
# The program calls no function of the C maths library: one call makes the dynamic loader map the
# whole library at every start, a third of the resident memory at the first screen. Compares the
# functions the program leaves undefined with those only libm defines (not libc as well). Square
# roots are one instruction once optimised (-fno-math-errno), a call in an unoptimised build.
# Usage: no_libm_calls.sh PROGRAM
set -euo pipefail
program=$1
libm=$(cc -print-file-name=libm.so.6)
libc=$(cc -print-file-name=libc.so.6)
defined() { nm -D --defined-only "$1" | awk '{ sub(/@.*/, "", $3); print $3 }' | sort -u; }
only_libm=$(comm -23 <(defined "$libm") <(defined "$libc") | grep -Ev '^sqrt[fl]?$')
calls=$(nm -D --undefined-only "$program" | awk '{ sub(/@.*/, "", $2); print $2 }' | sort -u)
found=$(comm -12 <(echo "$only_libm") <(echo "$calls"))
if [ -n "$found" ]; then
  echo "$program calls into libm: $found" >&2
  exit 1
fi
echo "$program calls no function of libm"
