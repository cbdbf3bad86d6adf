#!/usr/bin/env bash
# The README's "Installing" lines on a fresh minimal Debian 12: in a new
# chroot (debootstrap's minbase, as a new machine or container has it, no
# sudo, no compiler) the lines run as root exactly as README writes them,
# from a copy of the tree; the package they make then installs, by the
# README's own apt-get line, into a second fresh chroot that has nothing
# else. There the program, its libraries and Qt's X11 platform plugin find
# everything they link, --version answers, and the window opens on an X
# server. Needs root (a user's run goes through sudo) and Debian's package
# mirror. SOURCE_DIR is the tree, CACHE_DIR keeps the downloaded packages
# between runs (never the chroots).
set -euo pipefail
: "${SOURCE_DIR:?the source tree}"
: "${CACHE_DIR:?a folder for downloaded packages}"
MIRROR="${MIRROR:-http://deb.debian.org/debian}"
WAIT_SECONDS="${WAIT_SECONDS:-60}"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# As a user, through sudo: scripts/test asked for it before the run, so
# this never waits on a password.
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || fail "this check builds chroots: run it as root or as a user with sudo"
  sudo -n true || fail "sudo would not run it without asking (scripts/test asks for it before the run)"
  exec sudo -n env SOURCE_DIR="$SOURCE_DIR" CACHE_DIR="$CACHE_DIR" MIRROR="$MIRROR" \
    WAIT_SECONDS="$WAIT_SECONDS" bash "$0"
fi
command -v debootstrap >/dev/null || fail "debootstrap is not installed (scripts/deps.sh test installs it)"

work="$(mktemp -d /tmp/belvane-fresh-XXXXXX)"
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null || true; done
  # Nothing of the host may be mounted inside when the chroots go.
  if grep -qF " $work/" /proc/mounts; then
    echo "leaving $work: something is still mounted there" >&2
  else
    rm -rf --one-file-system "$work"
  fi
  # Run for a user through sudo, the downloads stay that user's: the build
  # tree must remain theirs to remove.
  if [ -n "${SUDO_UID:-}" ] && [ -n "${SUDO_GID:-}" ]; then
    chown -R "$SUDO_UID:$SUDO_GID" "$CACHE_DIR" 2>/dev/null || true
  fi
}
trap cleanup EXIT
mkdir -p "$CACHE_DIR/archives/partial"

# A fresh minbase root, made once per run and copied for each chroot.
echo "== debootstrap (minbase, bookworm)"
debootstrap --variant=minbase --cache-dir="$CACHE_DIR/archives" bookworm "$work/base" "$MIRROR" \
  >"$work/debootstrap.log" 2>&1 || { tail -n 30 "$work/debootstrap.log" >&2; fail "debootstrap"; }
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  cp /etc/apt/sources.list.d/debian.sources "$work/base/etc/apt/sources.list.d/"
  : >"$work/base/etc/apt/sources.list"
fi

# Sets $ROOT (not a command substitution: the mounts must be remembered
# here for the cleanup).
new_root() {  # name
  local root="$work/$1"
  ROOT="$root"
  cp -a "$work/base" "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc" && mounts+=("$root/proc")
  mount --bind "$CACHE_DIR/archives" "$root/var/cache/apt/archives" &&
    mounts+=("$root/var/cache/apt/archives")
}
in_root() {  # root command...
  local root="$1"
  shift
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# The README's code blocks of a section: in "Installing" the first holds
# the build lines, the second the root's install line; in "Uninstalling"
# the first removes the package, the second what `cmake --install` put.
readme_block() {  # section number
  awk -v section="## $1" -v want="$2" '
    /^## / { inside = ($0 == section) }
    inside && /^```/ { if (open) { open = 0; n++ } else { open = 1; next } }
    inside && open && n + 1 == want { print }' "$SOURCE_DIR/README.md"
}
build_lines="$(readme_block Installing 1)"
install_line="$(readme_block Installing 2)"
remove_line="$(readme_block Uninstalling 1)"
remove_files_line="$(readme_block Uninstalling 2)"
[ -n "$build_lines" ] && [ -n "$install_line" ] || fail "README's Installing section has no build or install lines"
[[ "$install_line" == "apt-get install ./build/"*.deb ]] || fail "README's install line: $install_line"
[ "$remove_line" = "apt-get remove belvane" ] || fail "README's package removal line: $remove_line"
[[ "$remove_files_line" == *build/install_manifest.txt ]] || fail "README's files removal line: $remove_files_line"

echo "== the README's lines, as root, on a fresh machine"
new_root build
build="$ROOT"
mkdir -p "$build/root/belvane"
# The tree as committed (what a clone gets); an unpacked copy as it is.
# Root reading a user's clone: git would refuse the tree as not root's own.
git_src=(git -c safe.directory='*' -C "$SOURCE_DIR")
if "${git_src[@]}" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  "${git_src[@]}" archive HEAD | tar -xf - -C "$build/root/belvane"
else
  # Without the build trees the test command is running in.
  tar -C "$SOURCE_DIR" --exclude='./build' --exclude='./build-*' -cf - . | tar -xf - -C "$build/root/belvane"
fi
printf '%s\n' "$build_lines" "$install_line"
in_root "$build" bash -euo pipefail -c "cd /root/belvane
$build_lines
$install_line </dev/null" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; fail "the README's lines failed"; }
deb="$(ls "$build"/root/belvane/build/belvane_*.deb)"
echo "package: $(basename "$deb")"
in_root "$build" belvane --version | head -n1 | grep -qx "belvane [0-9.]*" || fail "belvane --version where it was built"
# The README's other way, `cmake --install`, and its removal line: every
# file the install wrote is gone after it.
in_root "$build" bash -euo pipefail -c "cd /root/belvane
cmake --install build >/dev/null
[ -s build/install_manifest.txt ]
$remove_files_line
while IFS= read -r f; do [ ! -e \"\$f\" ] || { echo \"left behind: \$f\"; exit 1; }; done <build/install_manifest.txt" \
  >>"$work/build.log" 2>&1 || { tail -n 20 "$work/build.log" >&2; fail "the README's lines for cmake --install's files"; }
echo "cmake --install's files: installed and removed by the README's line"

echo "== the package alone, on another fresh machine"
new_root fresh
fresh="$ROOT"
cp "$deb" "$fresh/root/"
# apt-get asks before it brings in the dependencies; the answer is yes.
in_root "$fresh" bash -c "cd /root && apt-get update -qq && yes | ${install_line/.\/build\//./}" \
  >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log" >&2; fail "the package did not install"; }
missing="$(in_root "$fresh" sh -c 'ldd /usr/bin/belvane /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so' | grep 'not found' || true)"
[ -z "$missing" ] || fail "libraries the package does not bring: $missing"
version="$(in_root "$fresh" belvane --version | head -n1)"
[ "$version" = "belvane $(dpkg-deb -f "$deb" Version | cut -d- -f1)" ] || fail "belvane --version says \"$version\""
echo "$version"

# And it starts: an X server in the chroot (installed only now, after the
# check above, so that it brings nothing the package should have), the
# program's window on it, told by its screen report.
in_root "$fresh" apt-get install -y -qq --no-install-recommends xvfb xauth >>"$work/install.log" 2>&1 ||
  fail "xvfb would not install"
in_root "$fresh" sh -c 'Xvfb :7 -nolisten tcp -noreset >/tmp/xvfb.log 2>&1 & echo $! >/tmp/xvfb.pid
  for i in $(seq 1 200); do [ -e /tmp/.X11-unix/X7 ] && break; sleep 0.05; done
  mkdir -p /root/.config
  DISPLAY=:7 BELVANE_E2E_GEOMETRY=/tmp/places.tsv belvane /root >/tmp/belvane.log 2>&1 & echo $! >/tmp/belvane.pid'
end=$((SECONDS + WAIT_SECONDS))
until grep -qP '^show\t.*\tBelvane' "$fresh/tmp/places.tsv" 2>/dev/null; do
  if [ $SECONDS -ge $end ] || ! in_root "$fresh" sh -c 'kill -0 "$(cat /tmp/belvane.pid)"' 2>/dev/null; then
    cat "$fresh/tmp/belvane.log" >&2
    in_root "$fresh" sh -c 'kill "$(cat /tmp/xvfb.pid)"' || true
    fail "the main window did not open"
  fi
  sleep 0.1
done
in_root "$fresh" sh -c 'kill "$(cat /tmp/belvane.pid)" "$(cat /tmp/xvfb.pid)"
  for i in $(seq 1 200); do kill -0 "$(cat /tmp/xvfb.pid)" 2>/dev/null || break; sleep 0.05; done' || true
echo "the main window opened"

# The README's removal line: the program goes, the settings it made stay.
[ -d "$fresh/root/.config/belvane" ] || fail "the program made no settings folder"
in_root "$fresh" bash -c "yes | $remove_line" >>"$work/install.log" 2>&1 ||
  { tail -n 20 "$work/install.log" >&2; fail "the package would not be removed"; }
[ ! -e "$fresh/usr/bin/belvane" ] || fail "/usr/bin/belvane is left after the README's removal line"
[ -d "$fresh/root/.config/belvane" ] || fail "removing the package removed the settings"
echo "removed by the README's line; the settings stay"
echo "fresh install: ok"
