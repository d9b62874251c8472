#!/usr/bin/env bash
# The per-user install of scripts/run.sh, and its removal:
#
#   scripts/user-install.sh install BUILD_DIR   installs the build into TORVA_PREFIX and links the
#                                               command, manual page, menu entry and icon where
#                                               ~/.local keeps them
#   scripts/user-install.sh uninstall           removes all of that again (scripts/run.sh
#                                               --uninstall runs it); the working folder with the
#                                               student's files is kept, and named
#
# TORVA_PREFIX defaults to ~/.local/opt/torva, whose share/torva is not the working folder
# ~/.local/share/torva: a reinstall never touches the texts a user edited.
set -euo pipefail

prefix=${TORVA_PREFIX:-$HOME/.local/opt/torva}
local_dir="$HOME/.local"
command_link="$local_dir/bin/torva"
manual_link="$local_dir/share/man/man1/torva.1.gz"
menu_entry="$local_dir/share/applications/torva.desktop"
icon_link="$local_dir/share/icons/hicolor/scalable/apps/torva.svg"

install() {
  local build=$1
  cmake --install "$build" --prefix "$prefix" --strip >/dev/null
  mkdir -p "$(dirname "$command_link")" "$(dirname "$manual_link")" "$(dirname "$menu_entry")" \
    "$(dirname "$icon_link")"
  ln -sfn "$prefix/bin/torva" "$command_link"
  # An older install linked the manual page uncompressed.
  rm -f "$local_dir/share/man/man1/torva.1"
  ln -sfn "$prefix/share/man/man1/torva.1.gz" "$manual_link"
  ln -sfn "$prefix/share/icons/hicolor/scalable/apps/torva.svg" "$icon_link"
  # The menu entry names the command by its full path: a desktop session's PATH may lack
  # ~/.local/bin.
  sed "s|^Exec=torva|Exec=$prefix/bin/torva|" "$prefix/share/applications/torva.desktop" \
    >"$menu_entry"
  echo "Installed in $prefix; the command is $command_link (man torva tells more)." >&2
  case ":$PATH:" in
    *":$local_dir/bin:"*) ;;
    *) echo "Add $local_dir/bin to PATH (a new login does it on Debian and Ubuntu) to type just 'torva'." >&2 ;;
  esac
}

# Removes `link` when it is a link into the prefix (what install made), and says so.
remove_link() {
  local link=$1 target
  [ -L "$link" ] || return 0
  target=$(readlink "$link")
  case "$target" in
    "$prefix"/*) rm -f "$link" && echo "  removed $link" >&2 ;;
  esac
}

uninstall() {
  echo "Removing the per-user install of torva:" >&2
  remove_link "$command_link"
  remove_link "$manual_link"
  remove_link "$local_dir/share/man/man1/torva.1"
  remove_link "$icon_link"
  if [ -f "$menu_entry" ] && grep -qxF "Exec=$prefix/bin/torva" "$menu_entry"; then
    rm -f "$menu_entry" && echo "  removed $menu_entry" >&2
  fi
  # The prefix only when it holds the installed command: never a folder of something else.
  if [ -x "$prefix/bin/torva" ] && [ -d "$prefix/share/torva" ]; then
    rm -rf "$prefix" && echo "  removed $prefix" >&2
  elif [ -e "$prefix" ]; then
    echo "  left $prefix: it does not hold an install of torva" >&2
  fi
  local data=${XDG_DATA_HOME:-}
  case "$data" in
    /*) ;;
    *) data="$HOME/.local/share" ;;
  esac
  if [ -d "$data/torva" ]; then
    echo "Your working folder is kept, with the texts, ScreenNo.TXT and Temp.dat in it:" >&2
    echo "  $data/torva   (delete it yourself when you no longer want it)" >&2
  fi
  echo "A system-wide install (cmake --install, or the Debian package) is not touched." >&2
}

case "${1:-}" in
  install) install "${2:?usage: $0 install BUILD_DIR}" ;;
  uninstall) uninstall ;;
  *) echo "usage: $0 install BUILD_DIR | uninstall" >&2; exit 2 ;;
esac
