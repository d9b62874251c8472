#!/usr/bin/env bash
# Installs what the build needs and this machine lacks, builds the programs (Release), installs
# them for this user and starts the installed torva in this terminal; arguments go to torva
# (scripts/run.sh --setup, --here, --help).
#
# The programs go into TORVA_PREFIX (default ~/.local/opt/torva, whose share/torva is not the
# working folder ~/.local/share/torva: a reinstall never touches the texts a user edited), with
# links to the command, its manual page and its menu entry where ~/.local keeps them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/install-deps.sh" build
build="$top/build/release"
prefix=${TORVA_PREFIX:-$HOME/.local/opt/torva}
if [ ! -f "$build/build.ninja" ]; then
  echo "Configuring the build in $build ..." >&2
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVA_TESTS=OFF >/dev/null
fi
echo "Building torva and setup ..." >&2
cmake --build "$build" --target torva setup
cmake --install "$build" --prefix "$prefix" >/dev/null

local_dir="$HOME/.local"
mkdir -p "$local_dir/bin" "$local_dir/share/man/man1" "$local_dir/share/applications"
ln -sfn "$prefix/bin/torva" "$local_dir/bin/torva"
ln -sfn "$prefix/share/man/man1/torva.1" "$local_dir/share/man/man1/torva.1"
# The menu entry names the command by its full path: a desktop session's PATH may lack ~/.local/bin.
sed "s|^Exec=torva|Exec=$prefix/bin/torva|" "$prefix/share/applications/torva.desktop" \
  >"$local_dir/share/applications/torva.desktop"
echo "Installed in $prefix; the command is $local_dir/bin/torva (man torva tells more)." >&2
case ":$PATH:" in
  *":$local_dir/bin:"*) ;;
  *) echo "Add $local_dir/bin to PATH (a new login does it on Debian and Ubuntu) to type just 'torva'." >&2 ;;
esac
exec "$prefix/bin/torva" "$@"
