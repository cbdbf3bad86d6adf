#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as Debian and
# the desktop do: lintian at its default level and for the hardening flags,
# the AppStream metainfo, the desktop entry, and what the package holds.
# Any error or warning fails. BUILD_DIR is the build tree; VERSION the
# project's version.
set -euo pipefail
: "${BUILD_DIR:?the build tree}"
: "${VERSION:?the project version}"
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

work="$(mktemp -d /tmp/belvane-package-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; exit 1; }
deb="$(ls "$work"/out/belvane_*.deb)"
echo "package: $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"

# lintian: nothing at the default level; and none of its notes on the
# hardening flags, which it gives as information only.
echo "== lintian"
lintian --display-info "$deb" >"$work/lintian.txt" 2>"$work/lintian.err" || true
grep -v 'running with root privileges' "$work/lintian.err" >&2 || true
cat "$work/lintian.txt"
if grep -E '^[EW]: |^I: .*hardening' "$work/lintian.txt" >/dev/null; then
  fail "lintian reports errors, warnings or missing hardening"
fi

echo "== appstreamcli validate"
metainfo=("$work"/root/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no metainfo in /usr/share/metainfo"
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate"
grep -q "<release version=\"$VERSION\"" "${metainfo[0]}" || fail "metainfo names no release $VERSION"

echo "== desktop-file-validate"
desktop="$work/root/usr/share/applications/belvane.desktop"
out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate"
[ -z "$out" ] || { echo "$out"; fail "desktop-file-validate has remarks"; }
echo "(no remarks)"

echo "== contents"
# The changelog's latest entry is this package's version.
top="$(zcat "$work/root/usr/share/doc/belvane/changelog.Debian.gz" | head -n1)"
version="$(dpkg-deb -f "$deb" Version)"
[[ "$top" == "belvane ($version) "* ]] || fail "changelog starts \"$top\", package is $version"
[[ "$version" == "$VERSION-"* ]] || fail "package version $version is not of $VERSION"
# Every icon size, each picture of its folder's size.
for size in 16 24 32 48 64 128 256; do
  icon="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/belvane.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
    fail "icon ${size}x${size} missing or of the wrong size"
done
# Owned by root, in the usual modes.
odd="$(dpkg-deb -c "$deb" | awk '$2 != "root/root" ||
  ($1 !~ /^(drwxr-xr-x|-rw-r--r--)$/ && $6 != "./usr/bin/belvane")')"
[ -z "$odd" ] || fail "unexpected owner or mode: $odd"
dpkg-deb -f "$deb" Recommends | grep -q qt6-wayland || fail "qt6-wayland is not recommended"
dpkg-deb -f "$deb" Depends | grep -q fonts-liberation2 || fail "the windows' face is not a dependency"
echo "(as expected)"

[ "$failed" = 0 ] && echo "packaging: ok"
exit "$failed"
