#!/usr/bin/env bash
# Installs what the build needs and this machine lacks, builds the programs (Release), installs
# them for this user and starts the installed torva in this terminal; arguments go to torva
# (scripts/run.sh --setup, --here, --help).
#
# The per-user install (scripts/user-install.sh) puts the programs into TORVA_PREFIX (default
# ~/.local/opt/torva) with links to the command, its manual page, its menu entry and its icon
# where ~/.local keeps them. scripts/run.sh --uninstall removes all of that again and keeps the
# working folder with the student's files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --uninstall ]; then
  exec "$top/scripts/user-install.sh" uninstall
fi

"$top/scripts/install-deps.sh" build
build="$top/build/release"
prefix=${TORVA_PREFIX:-$HOME/.local/opt/torva}
if [ ! -f "$build/build.ninja" ]; then
  echo "Configuring the build in $build ..." >&2
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVA_TESTS=OFF >/dev/null
fi
echo "Building torva and setup ..." >&2
cmake --build "$build" --target torva setup
TORVA_PREFIX="$prefix" "$top/scripts/user-install.sh" install "$build"
exec "$prefix/bin/torva" "$@"
