#!/bin/sh
# Compiles the named locales (UTF-8) into a folder of the build tree, for the
# tests that read date and time formats from an installed locale: they find
# them through LOCPATH, whatever the machine has installed. Fails when one
# cannot be made, so that those tests fail rather than pass unchecked.
#   make_locales.sh DIR en_US de_DE ...
set -eu
dir="$1"
shift
command -v localedef >/dev/null || {
  echo "localedef not found (Debian package: locales)" >&2
  exit 1
}
mkdir -p "$dir"
for name in "$@"; do
  out="$dir/$name.UTF-8"
  # -c: a locale source that draws warnings still gives a usable locale;
  # what counts is that its time formats are there afterwards.
  localedef -c -i "$name" -f UTF-8 "$out" || true
  if [ ! -s "$out/LC_TIME" ]; then
    echo "could not make $name.UTF-8 in $dir" >&2
    exit 1
  fi
done
