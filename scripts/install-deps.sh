#!/usr/bin/env bash
# Installs the Debian packages the project needs and a fresh machine lacks.
# Usage: scripts/install-deps.sh [build|test|bench|web]   (default: test)
set -euo pipefail

purpose=${1:-test}
packages=(hershey-fonts-data)
case "$purpose" in
  build) ;;
  test) packages+=(libmpfr-dev tmux) ;;
  bench) packages+=(libmpfr-dev tmux libsixel-dev libsixel-bin python3-pyte) ;;
  web) packages+=(emscripten console-data) ;;
  *) echo "usage: $0 [build|test|bench|web]" >&2; exit 2 ;;
esac
# The naming check of the test command.
if [ "$purpose" = test ]; then packages+=(clang-tidy); fi
# The browser page: its build (emscripten), its VGA font (console-data), and its end-to-end
# tests and benchmarks in headless Chromium (the node modules come from tests/web's lockfile).
if [ "$purpose" = test ] || [ "$purpose" = bench ]; then packages+=(emscripten console-data chromium); fi
# The graph pages' end-to-end test in xterm under a virtual X server.
if [ "$purpose" = test ]; then packages+=(xterm xvfb xdotool imagemagick x11-utils xfonts-base); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# puppeteer-core for the browser tests, at the committed lockfile's versions; it downloads no
# browser (the tests drive Debian's chromium). Done again only when the lockfile changes.
if [ "$purpose" = test ] || [ "$purpose" = bench ]; then
  web_tests="$(dirname "$0")/../tests/web"
  if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
     [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    (cd "$web_tests" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  fi
fi
