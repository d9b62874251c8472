#!/usr/bin/env bash
# Installs the Debian packages that building and testing need and this machine lacks, from the
# compilers on: a plain Debian 12 (bookworm) or Ubuntu 24.04 desktop, or anything later of
# either, needs nothing else. Uses sudo unless run as root; where there is no sudo, or sudo does
# not let this user (a student account), it names what is missing and how to install it, and
# ends with 1.
#
# Usage: scripts/install-deps.sh [build|fuzz|test|bench|web]   (default: test)
#   build  what scripts/run.sh needs: the programs, their install and package
#   fuzz   build, plus clang with its sanitizer and libFuzzer run times, and GMP
#   test   fuzz, plus GoogleTest, MPFR, the terminals the end-to-end tests drive, the browser
#          page's build and headless chromium with puppeteer-core (npm, from tests/web's lockfile)
#   bench  build, plus Google Benchmark and the tools the benchmarks compare against, the browser
#          page's build and chromium
#   web    build, plus what scripts/web.sh needs: emscripten and the VGA font (console-data)
set -euo pipefail

purpose=${1:-test}
# The tool chain, CMake with Ninja, the libraries the programs link and the font glyphs; the
# direct-colour terminal descriptions (ncurses-term) for the exact colours.
packages=(g++ cmake ninja-build pkgconf python3 libncurses-dev libpng-dev zlib1g-dev
  hershey-fonts-data dpkg-dev ncurses-term)
# The number target checks the parser against exact GMP integers.
fuzz=(clang libgmp-dev)
# The browser page: its build (emscripten, with node; terser, which makes its JavaScript small),
# its VGA font (console-data); its tests and benchmarks in headless chromium.
web=(emscripten terser console-data)
command -v node >/dev/null || web+=(nodejs)
browser=(chromium)
command -v npm >/dev/null || browser+=(npm)
case "$purpose" in
  build) ;;
  fuzz) packages+=("${fuzz[@]}") ;;
  test)
    packages+=("${fuzz[@]}" libgtest-dev libgmock-dev libmpfr-dev libgmp-dev tmux man-db)
    # The naming check of the test command.
    packages+=(clang-tidy)
    # The graph pages' end-to-end test in xterm under a virtual X server.
    packages+=(xterm xvfb xdotool imagemagick x11-utils xfonts-base)
    # The terminals' end-to-end test at 80 x 24 also drives rxvt-unicode and st (stterm, in DejaVu
    # Sans Mono), and GNU screen in tmux; the Debian package's test checks it with lintian and its
    # desktop entry with desktop-file-validate.
    packages+=(rxvt-unicode stterm fonts-dejavu-core screen lintian desktop-file-utils)
    packages+=("${web[@]}" "${browser[@]}")
    ;;
  bench)
    # valgrind for bench/startup_order.py, which writes the order of the start-up code.
    packages+=(libbenchmark-dev libmpfr-dev tmux libsixel-dev libsixel-bin python3-pyte valgrind)
    packages+=("${web[@]}" "${browser[@]}")
    ;;
  web) packages+=("${web[@]}") ;;
  *) echo "usage: $0 [build|fuzz|test|bench|web]" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "$0: this needs a Debian or Ubuntu system (apt-get); install the equivalents of:" >&2
  echo "  ${packages[*]}" >&2
  exit 1
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing() {
  local p
  for p in "$@"; do installed "$p" || echo "$p"; done
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Whether packages can be installed from here: as root, or through a sudo that lets this user
# (without a password, or with one typed at this terminal). Asked once.
allowed=""
may_install() {
  [ -z "$allowed" ] || return "$allowed"
  allowed=1
  if [ "$sudo" != sudo ]; then
    allowed=0
  elif command -v sudo >/dev/null; then
    if sudo -n true 2>/dev/null; then
      allowed=0
    elif [ -t 0 ]; then
      echo "$0: installing the missing packages needs sudo:" >&2
      sudo -v && allowed=0
    fi
  fi
  return "$allowed"
}
# Without root and without a sudo that lets this user nothing can be installed from here: say
# what to do instead.
need_root() {
  may_install && return 0
  echo "$0: these Debian packages are missing: $*" >&2
  if command -v sudo >/dev/null; then
    echo "sudo does not let this user install them here. Run, as root (for example with su -c):" >&2
  else
    echo "This machine has no sudo. Run, as root (for example with su -c):" >&2
  fi
  echo "  $(cd "$(dirname "$0")" && pwd)/install-deps.sh $purpose" >&2
  echo "or have these packages installed: apt-get install $*" >&2
  echo "Then run this command again." >&2
  exit 1
}
updated=""
install() {
  [ $# -eq 0 ] && return 0
  need_root "$@"
  echo "Installing Debian packages: $*" >&2
  if [ -z "$updated" ]; then
    $sudo apt-get update -q >&2
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "$@" >&2
}

mapfile -t wanted < <(missing "${packages[@]}")
install "${wanted[@]}"

# clang's sanitizer and libFuzzer run times: a package of their own on newer releases
# (libclang-rt-N-dev), part of libclang-common-N-dev on older ones.
if [ "$purpose" = fuzz ] || [ "$purpose" = test ]; then
  major=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
  if [ -n "$major" ] && ! installed "libclang-rt-$major-dev"; then
    if [ -z "$updated" ] && ! apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then
      need_root "libclang-rt-$major-dev"
      $sudo apt-get update -q >&2
      updated=1
    fi
    if apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then
      install "libclang-rt-$major-dev"
    fi
  fi
fi

# puppeteer-core for the browser tests and benchmarks, at the committed lockfile's versions; it
# downloads no browser (they drive Debian's chromium). Done again only when the lockfile changes.
if [ "$purpose" = test ] || [ "$purpose" = bench ]; then
  web_tests="$(dirname "$0")/../tests/web"
  if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
     [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    (cd "$web_tests" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2)
  fi
fi
