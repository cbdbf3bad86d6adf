#!/usr/bin/env bash
# Installs the Debian packages a step needs, when they are missing.
# Usage: scripts/deps.sh build|run|test
# As root it installs directly, otherwise through sudo; without either it
# prints the one apt-get line to run and fails.
set -euo pipefail

# The build list is all that README's "Installing" lines need on a fresh
# machine, the package step included: cpack asks `file` about each binary,
# and `dpkg-shlibdeps` (dpkg-dev) finds the libraries the package depends on.
build_pkgs=(g++ cmake make pkg-config qt6-base-dev qt6-qpa-plugins libsndfile1-dev libsdl2-dev
  libasound2-dev libxcb1-dev qt6-wayland fonts-dejavu-core fonts-liberation2 file dpkg-dev)
test_pkgs=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick
  x11-utils clang libclang-rt-14-dev openbox lintian appstream desktop-file-utils
  locales pulseaudio pulseaudio-utils libx11-dev dbus at-spi2-core python3-pyatspi
  libfuse3-dev fuse3 dosfstools debootstrap libxfixes-dev weston qt6ct libpulse0 libpipewire-0.3-0)

case "${1:-build}" in
  build | run) wanted=("${build_pkgs[@]}") ;;
  test) wanted=("${build_pkgs[@]}" "${test_pkgs[@]}") ;;
  *) echo "usage: $0 build|run|test" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Belvane needs these packages; run as root:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
# Quiet: apt's and dpkg's progress lines would bury the test command's own
# output (hundreds of "Unpacking" and "Setting up" lines on a fresh
# machine). Errors still come out, and a failure shows the whole log.
export DEBIAN_FRONTEND=noninteractive
log="$(mktemp /tmp/belvane-deps-XXXXXX.log)"
trap 'rm -f "$log"' EXIT
quiet() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "belvane: failed: $*" >&2
    exit 1
  fi
  # Warnings and errors are kept; the progress lines are not.
  grep -E '^(E|W): ' "$log" >&2 || true
}
quiet "${as_root[@]}" apt-get update -qq
quiet "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  -o Dpkg::Use-Pty=0 -o Dpkg::Progress-Fancy=0 "${missing[@]}"
echo "Installed: ${missing[*]}" >&2
