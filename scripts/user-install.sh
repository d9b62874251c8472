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

# The folders the install makes where there were none, one a line, kept in the prefix until the
# removal takes away those left empty (a later install adds to the list, never forgets it).
made_list="$prefix/share/torva-user-install/made-folders"

# The folders of `path` and above it, up to the home folder, that do not exist yet.
missing_folders() {
  local path=$1
  while [ "$path" != "$HOME" ] && [ "$path" != / ] && [ ! -e "$path" ]; do
    echo "$path"
    path=$(dirname "$path")
  done
}

install() {
  local build=$1 made old=""
  [ -f "$made_list" ] && old=$(cat "$made_list")
  made=$(for folder in "$prefix" "$(dirname "$command_link")" "$(dirname "$manual_link")" \
    "$(dirname "$menu_entry")" "$(dirname "$icon_link")"; do missing_folders "$folder"; done)
  cmake --install "$build" --prefix "$prefix" --strip >/dev/null
  mkdir -p "$(dirname "$command_link")" "$(dirname "$manual_link")" "$(dirname "$menu_entry")" \
    "$(dirname "$icon_link")" "$(dirname "$made_list")"
  printf '%s\n' "$old" "$made" | grep -v '^$' | sort -u >"$made_list" || true
  ln -sfn "$prefix/bin/torva" "$command_link"
  # An older install linked the manual page uncompressed.
  rm -f "$local_dir/share/man/man1/torva.1"
  ln -sfn "$prefix/share/man/man1/torva.1.gz" "$manual_link"
  ln -sfn "$prefix/share/icons/hicolor/scalable/apps/torva.svg" "$icon_link"
  # The menu entry names the command by its full path: a desktop session's PATH may lack
  # ~/.local/bin.
  sed "s|^Exec=torva|Exec=$prefix/bin/torva|" "$prefix/share/applications/torva.desktop" \
    >"$menu_entry"
  # apropos and man -k find the page once the user's manual index has it.
  command -v mandb >/dev/null && mandb -q --user-db "$local_dir/share/man" >/dev/null 2>&1 || true
  echo "Installed in $prefix; the command is $command_link (man torva tells more)." >&2
  how_to_start
}

# How to start the command from this shell and from the next ones.
how_to_start() {
  case ":$PATH:" in
    *":$local_dir/bin:"*)
      echo "Type torva to start it (a shell that found another torva before: hash -r first)." >&2
      return
      ;;
  esac
  echo "Start it now with: $command_link" >&2
  if [ "$(id -u)" -eq 0 ]; then
    echo "root's profile on Debian does not put $local_dir/bin on PATH, so a new login will not" >&2
    echo "either: add  PATH=\"\$HOME/.local/bin:\$PATH\"  to $HOME/.profile to type just torva." >&2
  elif grep -qs '\.local/bin' "$HOME/.profile" "$HOME/.bash_profile" "$HOME/.bash_login"; then
    echo "Your profile puts $local_dir/bin on PATH at the next login: then type just torva." >&2
  else
    echo "Your profile does not put $local_dir/bin on PATH: add  PATH=\"\$HOME/.local/bin:\$PATH\"" >&2
    echo "to $HOME/.profile (and log in again) to type just torva." >&2
  fi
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
  local made=""
  if [ -x "$prefix/bin/torva" ] && [ -d "$prefix/share/torva" ]; then
    [ -f "$made_list" ] && made=$(cat "$made_list")
    rm -rf "$prefix" && echo "  removed $prefix" >&2
  elif [ -e "$prefix" ]; then
    echo "  left $prefix: it does not hold an install of torva" >&2
  fi
  # The manual index the install made (for apropos): gone with the folder the install made, or
  # brought up to date in a folder of the user's own.
  if printf '%s\n' "$made" | grep -qxF "$local_dir/share/man"; then
    rm -f "$local_dir/share/man/index.db"
    rmdir "$local_dir/share/man"/cat[1-9] 2>/dev/null || true
  elif [ -f "$local_dir/share/man/index.db" ] && command -v mandb >/dev/null; then
    mandb -q --user-db "$local_dir/share/man" >/dev/null 2>&1 || true
  fi
  # The folders the install made, where nothing else was put in them since; deepest first.
  local folder
  while IFS= read -r folder; do
    [ -n "$folder" ] && [ -d "$folder" ] && rmdir "$folder" 2>/dev/null &&
      echo "  removed the empty folder $folder" >&2
  done < <(printf '%s\n' "$made" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
  local data=${XDG_DATA_HOME:-}
  case "$data" in
    /*) ;;
    *) data="$HOME/.local/share" ;;
  esac
  if [ -d "$data/torva" ]; then
    local held="" name
    for name in "$data/torva"/* "$data/torva"/.[!.]*; do
      [ -e "$name" ] || [ -L "$name" ] || continue
      held+="${held:+, }${name##*/}"
    done
    echo "Your working folder is kept:" >&2
    echo "  $data/torva   (delete it yourself when you no longer want it)" >&2
    echo "  it holds ${held:-nothing}" >&2
  fi
  echo "A system-wide install (cmake --install, or the Debian package) is not touched." >&2
}

case "${1:-}" in
  install) install "${2:?usage: $0 install BUILD_DIR}" ;;
  uninstall) uninstall ;;
  *) echo "usage: $0 install BUILD_DIR | uninstall" >&2; exit 2 ;;
esac
