#!/usr/bin/env bash
# scripts/run.sh as a user who is not root, where Debian packages are missing, on a machine
# without sudo and on one whose sudo does not let this user (a student account): it must end
# with 1 (not 127 from "sudo: command not found", nor sudo's own bare refusal), name the packages
# and say how to install them (install-deps.sh as root, or apt-get install), before it builds or
# installs anything.
# Each machine is played by a scratch PATH: the few tools the scripts use, and stubs of id (a
# user), dpkg-query (nothing installed), apt-get (records any call) and, on the second, sudo
# (refuses without a password, as sudo -n does, and records any other call).
# Usage: run_without_sudo_e2e.sh SOURCE_DIR
set -uo pipefail

top=$(realpath "${1:?usage: $0 SOURCE_DIR}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL ($machine): $*"
  failures=$((failures + 1))
}

for machine in "no sudo" "sudo refusing this user"; do
  work="$scratch/${machine// /-}"
  bin="$work/bin"
  mkdir -p "$bin" "$work/home"
  for tool in bash env dirname grep cut cat; do
    path=$(type -P "$tool") && ln -s "$path" "$bin/$tool"
  done
  printf '#!/bin/bash\necho 1000\n' >"$bin/id"
  printf '#!/bin/bash\nexit 1\n' >"$bin/dpkg-query"
  cat >"$bin/apt-get" <<EOF
#!/bin/bash
echo "apt-get \$*" >>"$work/calls"
exit 100
EOF
  cp "$bin/apt-get" "$bin/cmake"
  if [ "$machine" != "no sudo" ]; then
    cat >"$bin/sudo" <<EOF
#!/bin/bash
if [ "\$1" = -n ]; then
  echo "sudo: a password is required" >&2
else
  echo "sudo \$*" >>"$work/calls"
  echo "Sorry, user student may not run sudo on this machine." >&2
fi
exit 1
EOF
  fi
  chmod +x "$bin"/*

  HOME="$work/home" PATH="$bin" "$bin/bash" "$top/scripts/run.sh" </dev/null >"$work/out" 2>&1
  rc=$?
  [ "$rc" -eq 1 ] || fail "run.sh ended with $rc, not 1"
  grep -q "sudo: command not found" "$work/out" && fail "a missing sudo was called"
  if [ "$machine" = "no sudo" ]; then
    grep -q "has no sudo" "$work/out" || fail "no word that the machine has no sudo"
  else
    grep -q "sudo does not let this user" "$work/out" || fail "no word that sudo refuses"
  fi
  grep -qF "install-deps.sh build" "$work/out" || fail "install-deps.sh as root not advised"
  grep -qF "with su -c" "$work/out" || fail "su -c not advised"
  grep -qE "apt-get install .*libncurses-dev" "$work/out" || fail "the missing packages not named"
  [ -e "$work/calls" ] && fail "something was run: $(cat "$work/calls")"
  [ -e "$work/home/.local" ] && fail "something was installed in the home folder"
  if [ "$failures" -ne 0 ]; then
    echo "---- what run.sh said ($machine) ----"
    cat "$work/out"
    exit 1
  fi
  echo "run.sh ($machine): advice given, nothing run"
done
