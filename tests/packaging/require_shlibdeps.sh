#!/usr/bin/env bash
# cpack's check before it packs: only a dpkg-shlibdeps that runs lets the
# package be made. Each case puts one stand-in on a PATH of its own.
set -euo pipefail
: "${CMAKE:?path of cmake}" "${SCRIPT:?path of RequireShlibdeps.cmake}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# case: expected outcome (pass/fail), then how the stand-in is made in $dir
check() {  # name expected maker
  local dir="$work/$1" status=0
  mkdir -p "$dir"
  (cd "$dir" && eval "$3")
  PATH="$dir" "$CMAKE" -P "$SCRIPT" >"$dir.log" 2>&1 || status=$?
  if { [ "$2" = pass ] && [ "$status" -ne 0 ]; } || { [ "$2" = fail ] && [ "$status" -eq 0 ]; }; then
    echo "FAIL: $1: expected to $2, cmake said (status $status):"
    cat "$dir.log"
    failures=$((failures + 1))
  elif [ "$2" = fail ] && ! grep -q "dpkg-shlibdeps is missing or does not run" "$dir.log"; then
    echo "FAIL: $1: refused without saying why:"
    cat "$dir.log"
    failures=$((failures + 1))
  else
    echo "ok: $1 ($2)"
  fi
}

check none fail ':'
check not-executable fail 'printf "#!/bin/sh\nexit 0\n" >dpkg-shlibdeps; chmod 644 dpkg-shlibdeps'
check no-interpreter fail 'printf "#!/nonexistent/perl\n" >dpkg-shlibdeps; chmod 755 dpkg-shlibdeps'
check fails-to-start fail 'printf "#!/bin/sh\necho \"Can'"'"'t locate Dpkg.pm\" >&2\nexit 2\n" >dpkg-shlibdeps; chmod 755 dpkg-shlibdeps'
check a-folder fail 'mkdir dpkg-shlibdeps'
check runs pass 'printf "#!/bin/sh\necho \"Debian dpkg-shlibdeps version 1.21\"\n" >dpkg-shlibdeps; chmod 755 dpkg-shlibdeps'
[ "$failures" -eq 0 ] || exit 1
echo "require_shlibdeps: ok"
