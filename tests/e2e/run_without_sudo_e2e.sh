#!/usr/bin/env bash
# scripts/run.sh on a machine without sudo, as a user who is not root, where Debian packages are
# missing: it must end with 1 (not 127 from "sudo: command not found"), name the packages and
# say how to install them (install-deps.sh as root, or apt-get install), before it builds or
# installs anything.
# The machine is played by a scratch PATH: the few tools the scripts use, and stubs of id (a
# user), dpkg-query (nothing installed) and apt-get (records any call).
# Usage: run_without_sudo_e2e.sh SOURCE_DIR
set -uo pipefail

top=$(realpath "${1:?usage: $0 SOURCE_DIR}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bin="$scratch/bin"
mkdir -p "$bin" "$scratch/home"
for tool in bash env dirname grep cut cat; do
  path=$(type -P "$tool") && ln -s "$path" "$bin/$tool"
done
cat >"$bin/id" <<'EOF'
#!/bin/bash
echo 1000
EOF
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
exit 1
EOF
cat >"$bin/apt-get" <<EOF
#!/bin/bash
echo "apt-get \$*" >>"$scratch/apt-calls"
exit 100
EOF
cp "$bin/apt-get" "$bin/cmake"
chmod +x "$bin"/*

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

HOME="$scratch/home" PATH="$bin" "$bin/bash" "$top/scripts/run.sh" >"$scratch/out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "run.sh ended with $rc, not 1"
grep -q "sudo: command not found" "$scratch/out" && fail "sudo was called"
grep -q "has no sudo" "$scratch/out" || fail "no word that the machine has no sudo"
grep -qF "install-deps.sh build" "$scratch/out" || fail "install-deps.sh as root not advised"
grep -qE "apt-get install .*libncurses-dev" "$scratch/out" || fail "the missing packages not named"
[ -e "$scratch/apt-calls" ] && fail "apt-get was run: $(cat "$scratch/apt-calls")"
[ -e "$scratch/home/.local" ] && fail "something was installed in the home folder"

if [ "$failures" -ne 0 ]; then
  echo "---- what run.sh said ----"
  cat "$scratch/out"
  exit 1
fi
echo "run.sh without sudo: advice given, nothing run"
