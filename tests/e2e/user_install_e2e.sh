#!/usr/bin/env bash
# The per-user install of scripts/run.sh and its removal, in a scratch HOME: the install
# (scripts/user-install.sh, from this build folder) links the command, manual page, menu entry
# and icon into ~/.local; scripts/run.sh --uninstall removes each of them and the installed
# tree and the folders the install made where they are left empty, leaves what is not its own,
# keeps the working folder with the student's files and says where it is and what it holds; the
# install says how to start the command; a second --uninstall finds nothing to do and still
# succeeds.
# Usage: user_install_e2e.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR SOURCE_DIR}")
top=$(realpath "${2:?usage: $0 BUILD_DIR SOURCE_DIR}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
export TORVA_PREFIX="$HOME/.local/opt/torva"
unset XDG_DATA_HOME
mkdir -p "$HOME/.local/bin"
local_dir="$HOME/.local"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$top/scripts/user-install.sh" install "$build" >"$scratch/install.out" 2>&1 ||
  fail "the install failed: $(cat "$scratch/install.out")"
links=("$local_dir/bin/torva" "$local_dir/share/man/man1/torva.1.gz"
  "$local_dir/share/icons/hicolor/scalable/apps/torva.svg")
for link in "${links[@]}"; do
  [ -L "$link" ] && [ -e "$link" ] || fail "no working link $link"
done
menu="$local_dir/share/applications/torva.desktop"
grep -qxF "Exec=$TORVA_PREFIX/bin/torva" "$menu" || fail "the menu entry does not name the command"
grep -qxF "Icon=torva" "$menu" || fail "the menu entry names no icon"
"$local_dir/bin/torva" --version >/dev/null 2>&1 || fail "the installed command does not run"
# PATH here lacks ~/.local/bin: the way to start it now is told.
grep -qF "Start it now with: $local_dir/bin/torva" "$scratch/install.out" ||
  fail "no word how to start the command now"
if [ "$(id -u)" -eq 0 ]; then
  grep -qF "root's profile" "$scratch/install.out" || fail "no word on root's PATH"
fi
# A second install (an update) keeps the list of the folders the first one made.
"$top/scripts/user-install.sh" install "$build" >/dev/null 2>&1 || fail "the second install failed"
# A file of the user's own in a folder the install made.
printf '[Desktop Entry]\n' >"$local_dir/share/applications/mine.desktop"
# The working folder as the first start leaves it, a student's file in it; a command of another
# program beside ours.
mkdir -p "$local_dir/share/torva"
printf 4 >"$local_dir/share/torva/ScreenNo.TXT"
printf 'mine\n' >"$local_dir/share/torva/TORVA.HLP"
printf '#!/bin/sh\n' >"$local_dir/bin/other"

"$top/scripts/run.sh" --uninstall >"$scratch/out" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "run.sh --uninstall ended with $rc"
for path in "${links[@]}" "$menu" "$TORVA_PREFIX"; do
  [ -e "$path" ] || [ -L "$path" ] && fail "$path is still there"
done
[ -f "$local_dir/bin/other" ] || fail "another program's command was removed"
[ "$(cat "$local_dir/share/torva/TORVA.HLP" 2>/dev/null)" = mine ] ||
  fail "the working folder or the student's file is gone"
grep -qF "kept" "$scratch/out" && grep -qF "$local_dir/share/torva" "$scratch/out" ||
  fail "no word that the working folder is kept, and where"

# The folders the install made are gone where nothing else is left in them; ~/.local/bin was
# there before, and the folder with the user's file stays.
for folder in "$local_dir/opt" "$local_dir/share/man" "$local_dir/share/icons"; do
  [ -e "$folder" ] && fail "the folder $folder the install made is still there"
done
[ -d "$local_dir/bin" ] || fail "~/.local/bin, there before the install, was removed"
[ -f "$local_dir/share/applications/mine.desktop" ] || fail "the user's own menu entry is gone"
grep -qxF "  it holds ScreenNo.TXT, TORVA.HLP" "$scratch/out" ||
  fail "the working folder's files not named as they are"

"$top/scripts/run.sh" --uninstall >"$scratch/again" 2>&1 || fail "a second --uninstall failed"
grep -q "removed" "$scratch/again" && fail "a second --uninstall removed something"

if [ "$failures" -ne 0 ]; then
  echo "---- the install said ----"
  cat "$scratch/install.out"
  echo "---- run.sh --uninstall said ----"
  cat "$scratch/out"
  exit 1
fi
echo "per-user install and uninstall: all checks passed"
