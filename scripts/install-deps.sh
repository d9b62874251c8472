#!/usr/bin/env bash
# Installs the Debian packages the project needs and a fresh machine lacks.
# Usage: scripts/install-deps.sh [build|test|bench]   (default: test)
set -euo pipefail

purpose=${1:-test}
packages=(hershey-fonts-data)
case "$purpose" in
  build) ;;
  test) packages+=(libmpfr-dev tmux) ;;
  bench) packages+=(libmpfr-dev tmux libsixel-dev libsixel-bin python3-pyte) ;;
  *) echo "usage: $0 [build|test|bench]" >&2; exit 2 ;;
esac
# The naming check of the test command.
if [ "$purpose" = test ]; then packages+=(clang-tidy); fi
# The graph pages' end-to-end test in xterm under a virtual X server.
if [ "$purpose" = test ]; then packages+=(xterm xvfb xdotool imagemagick x11-utils xfonts-base); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
