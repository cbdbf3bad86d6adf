#!/usr/bin/env bash
# Installs the Debian packages a step needs, when they are missing.
# Usage: scripts/deps.sh build|run|test
# As root it installs directly, otherwise through sudo (which may ask for
# the password once). Whenever it cannot install them (neither root nor
# sudo, sudo refused or without a terminal to ask on, apt failing) it says
# why and prints the one apt-get line to hand to an administrator, and
# fails.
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

echo "belvane: missing packages: ${missing[*]}" >&2
# Every way this can fail ends here: why, and the line an administrator
# runs to install them.
give_up() {  # why
  echo "belvane: cannot install them: $1. As root, this installs them:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
}
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  # Asked once here, before apt starts, so that no password prompt turns up
  # in the middle of apt's work; sudo says why it refuses.
  if ! sudo -n true 2>/dev/null; then
    echo "belvane: installing them through sudo, which may ask for your password" >&2
    sudo -v || give_up "sudo did not give root rights"
  fi
  as_root=(sudo)
else
  give_up "this is not root and sudo is not installed"
fi
# Quiet: apt's and dpkg's progress lines would bury the test command's own
# output (hundreds of "Unpacking" and "Setting up" lines on a fresh
# machine); one line says what each phase does. Errors still come out, and
# a failure shows the whole log.
export DEBIAN_FRONTEND=noninteractive
log="$(mktemp /tmp/belvane-deps-XXXXXX.log)"
trap 'rm -f "$log"' EXIT
quiet() {  # phase command...
  local phase="$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    give_up "$phase failed"
  fi
  # Warnings and errors are kept; the progress lines are not.
  grep -E '^(E|W): ' "$log" >&2 || true
}
echo "belvane: reading the package lists (apt-get update)..." >&2
quiet "apt-get update" "${as_root[@]}" apt-get update -qq
count="${#missing[@]} packages"
[ ${#missing[@]} -ne 1 ] || count="1 package"
echo "belvane: downloading and installing $count (apt-get install; a minute or two on a fresh machine)..." >&2
quiet "apt-get install" "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  -o Dpkg::Use-Pty=0 -o Dpkg::Progress-Fancy=0 "${missing[@]}"
echo "belvane: installed: ${missing[*]}" >&2
