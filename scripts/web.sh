#!/usr/bin/env bash
# Builds the tutor for the browser into build/web/site (a static folder any web server can
# serve) and serves it on 127.0.0.1.
# Usage: scripts/web.sh [--build-only] [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port=$2; shift ;;
    *) echo "usage: $0 [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

scripts/install-deps.sh web
# Debian's emscripten runs its JavaScript optimizer with the acorn module of /usr/share/nodejs,
# where node does not look by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=build/web
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVA_TESTS=OFF >/dev/null
fi
emmake cmake --build "$build" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
echo "Built $build/site" >&2

[ "$serve" -eq 1 ] || exit 0
echo "Serving the tutor at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site"
