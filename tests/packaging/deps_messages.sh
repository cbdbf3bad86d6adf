#!/usr/bin/env bash
# What scripts/deps.sh tells a user: the missing packages, one line per
# phase while apt works, and on every failure why and the one apt-get line
# to hand to an administrator. dpkg-query, id, sudo and apt-get are fakes on
# a PATH of their own (no real package is looked at or installed); each
# case says who runs it and how sudo and apt-get answer.
set -euo pipefail
: "${SOURCE_DIR:?the source tree}"
deps="$SOURCE_DIR/scripts/deps.sh"
work="$(mktemp -d /tmp/belvane-deps-test-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The real tools the script uses besides the fakes.
bin="$work/bin"
mkdir -p "$bin"
for tool in bash grep cat mktemp rm; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'FAKE'
#!/bin/bash
# Installed: everything but the packages in $FAKE_MISSING.
pkg="${*: -1}"
for m in $FAKE_MISSING; do [ "$m" = "$pkg" ] && exit 1; done
printf 'install ok installed'
FAKE
cat >"$bin/id" <<'FAKE'
#!/bin/bash
echo "$FAKE_UID"
FAKE
cat >"$bin/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $* (uid $FAKE_UID)" >>"$FAKE_CALLS"
case "$FAKE_APT:$1" in
  update-fails:update) echo "E: The repository is not signed."; exit 100 ;;
  install-fails:install) echo "E: Unable to locate package cmake"; exit 100 ;;
esac
echo "Setting up something ..."
FAKE
sudo_fake() {
  cat >"$bin/sudo" <<'FAKE'
#!/bin/bash
case "$FAKE_SUDO:$1" in
  nopasswd:-n) [ "$2" = true ] && exit 0 ;;
  *:-n) echo "sudo: a password is required" >&2; exit 1 ;;
  password:-v) exit 0 ;;
  refused:-v) echo "Sorry, user ann may not run sudo on host." >&2; exit 1 ;;
  notty:-v) echo "sudo: a terminal is required to read the password" >&2; exit 1 ;;
esac
echo "sudo $*" >>"$FAKE_CALLS"
FAKE_UID=0 exec "$@"
FAKE
  chmod +x "$bin/sudo"
}
chmod +x "$bin/dpkg-query" "$bin/id" "$bin/apt-get"

# run NAME UID SUDO APT MISSING: runs the script, leaves its standard error
# in $err, its status in $status and the fakes' calls in $calls.
run() {
  local name="$1"
  rm -f "$bin/sudo" "$work/calls"
  [ "$3" = none ] || sudo_fake
  : >"$work/calls"
  status=0
  env -i PATH="$bin" FAKE_UID="$2" FAKE_SUDO="$3" FAKE_APT="$4" FAKE_MISSING="$5" \
    FAKE_CALLS="$work/calls" bash "$deps" build >"$work/out" 2>"$work/err" </dev/null || status=$?
  err="$(cat "$work/err")"
  calls="$(cat "$work/calls")"
  [ ! -s "$work/out" ] || fail "$name: wrote to standard output: $(cat "$work/out")"
  case_name="$name"
}
has() { grep -qxF -- "$1" <<<"$err" || fail "$case_name: no line \"$1\" in:"$'\n'"$err"; }
lacks() { ! grep -qF -- "$1" <<<"$err" || fail "$case_name: \"$1\" in:"$'\n'"$err"; }
status_is() { [ "$status" = "$1" ] || fail "$case_name: status $status, not $1"; }
no_apt() { [ -z "$calls" ] || fail "$case_name: apt-get ran: $calls"; }
handoff="  apt-get install cmake qt6-wayland"
gave_up() {  # why
  status_is 1
  has "belvane: missing packages: cmake qt6-wayland"
  has "belvane: cannot install them: $1. As root, this installs them:"
  has "$handoff"
  [ "$(tail -n1 <<<"$err")" = "$handoff" ] || fail "$case_name: the apt-get line is not the last"
  lacks "installed:"
}

run "nothing missing" 1000 none ok ""
status_is 0
[ -z "$err" ] || fail "$case_name: said: $err"
no_apt

run "root, apt works" 0 none ok "cmake qt6-wayland"
status_is 0
has "belvane: missing packages: cmake qt6-wayland"
has "belvane: reading the package lists (apt-get update)..."
grep -qE '^belvane: downloading and installing 2 packages' <<<"$err" || fail "$case_name: no install phase: $err"
has "belvane: installed: cmake qt6-wayland"
lacks "Setting up"
lacks "$handoff"
grep -qx "apt-get update -qq (uid 0)" <<<"$calls" || fail "$case_name: calls: $calls"
grep -qE "^apt-get install .* cmake qt6-wayland \(uid 0\)$" <<<"$calls" || fail "$case_name: calls: $calls"

run "a user without sudo" 1000 none ok "cmake qt6-wayland"
gave_up "this is not root and sudo is not installed"
no_apt

run "sudo refused" 1000 refused ok "cmake qt6-wayland"
gave_up "sudo did not give root rights"
has "Sorry, user ann may not run sudo on host."
no_apt

run "sudo without a terminal for the password" 1000 notty ok "cmake qt6-wayland"
gave_up "sudo did not give root rights"
has "sudo: a terminal is required to read the password"
no_apt

run "sudo with a password" 1000 password ok "cmake qt6-wayland"
status_is 0
has "belvane: installing them through sudo, which may ask for your password"
has "belvane: installed: cmake qt6-wayland"
grep -qx "apt-get update -qq (uid 0)" <<<"$calls" || fail "$case_name: not through sudo: $calls"
grep -qx "sudo apt-get update -qq" <<<"$calls" || fail "$case_name: not through sudo: $calls"

run "sudo without a password" 1000 nopasswd ok "qt6-wayland"
status_is 0
has "belvane: missing packages: qt6-wayland"
grep -qE '^belvane: downloading and installing 1 package \(' <<<"$err" || fail "$case_name: $err"
lacks "may ask for your password"
grep -qE "^sudo apt-get install .* qt6-wayland$" <<<"$calls" || fail "$case_name: calls: $calls"

run "the package lists cannot be read" 0 none update-fails "cmake qt6-wayland"
gave_up "apt-get update failed"
has "E: The repository is not signed."

run "the install fails" 1000 nopasswd install-fails "cmake qt6-wayland"
gave_up "apt-get install failed"
has "E: Unable to locate package cmake"

[ "$failures" = 0 ] || exit 1
echo "deps.sh messages: ok"
