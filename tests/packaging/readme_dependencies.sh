#!/usr/bin/env bash
# README's Dependencies table names exactly the packages scripts/deps.sh
# installs: none missing, none stale.
set -euo pipefail
: "${SOURCE_DIR:?the source tree}"
eval "$(sed -n '/^build_pkgs=(/,/)$/p; /^test_pkgs=(/,/)$/p' "$SOURCE_DIR/scripts/deps.sh")"
installed="$(printf '%s\n' "${build_pkgs[@]}" "${test_pkgs[@]}" | sort -u)"
# The package column (the second) of the table's rows.
named="$(awk '/^## / { inside = ($0 == "## Dependencies") }
  inside && /^\| / && !/^\| (need|---)/ { split($0, cell, "|"); print cell[3] }' "$SOURCE_DIR/README.md" |
  grep -o '`[^`]*`' | tr -d '`' | sort -u)"
[ -n "$installed" ] && [ -n "$named" ] || { echo "FAIL: no packages read" >&2; exit 1; }
missing="$(comm -23 <(echo "$installed") <(echo "$named"))"
stale="$(comm -13 <(echo "$installed") <(echo "$named"))"
[ -z "$missing" ] || echo "FAIL: installed by scripts/deps.sh, not in README's Dependencies:" $missing >&2
[ -z "$stale" ] || echo "FAIL: in README's Dependencies, not installed by scripts/deps.sh:" $stale >&2
[ -z "$missing$stale" ] || exit 1
echo "README's Dependencies: the $(echo "$installed" | wc -l) packages of scripts/deps.sh"
