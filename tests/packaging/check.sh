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
# What the program links, found by dpkg-shlibdeps (libqt6gui6 also holds
# the X11 platform plugin); qt6-qpa-plugins holds no plugin the program
# needs.
depends="$(dpkg-deb -f "$deb" Depends)"
for pkg in fonts-liberation2 libqt6gui6 libqt6widgets6 libsndfile1 libsdl2-2.0-0 libxcb1; do
  [[ ", $depends," == *", $pkg "* || ", $depends," == *", $pkg,"* ]] ||
    fail "the package does not depend on $pkg: $depends"
done
[[ "$depends" != *qt6-qpa-plugins* ]] || fail "the package depends on qt6-qpa-plugins: $depends"
# Offered for WAV files, never for folders (it would become the opener of
# every folder where no default was chosen).
mime="$(sed -n 's/^MimeType=//p' "$desktop")"
[ "$mime" = "audio/wav;audio/x-wav;audio/vnd.wave;" ] || fail "the desktop entry offers Belvane for: $mime"
# The licence, wherever the package names it.
grep -qx 'License: Expat' "$work/root/usr/share/doc/belvane/copyright" ||
  fail "the copyright file names no MIT (Expat) licence"
grep -q '<project_license>MIT</project_license>' "${metainfo[0]}" || fail "metainfo names no MIT licence"
echo "(as expected)"

# Without dpkg-shlibdeps there is no package at all, rather than one that
# depends on none of the libraries it links.
echo "== without dpkg-shlibdeps"
mkdir -p "$work/bin"
for tool in /usr/bin/* /usr/sbin/* /bin/*; do
  name="$(basename "$tool")"
  [ "$name" = dpkg-shlibdeps ] || [ -e "$work/bin/$name" ] || ln -s "$tool" "$work/bin/$name"
done
if PATH="$work/bin" cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$work/bare" >"$work/bare.log" 2>&1; then
  fail "cpack made a package without dpkg-shlibdeps"
fi
grep -q "dpkg-shlibdeps is missing" "$work/bare.log" || { cat "$work/bare.log" >&2; fail "cpack did not say dpkg-shlibdeps is missing"; }
! ls "$work"/bare/*.deb >/dev/null 2>&1 || fail "a package was left behind: $(ls "$work"/bare)"
echo "(refused)"

[ "$failed" = 0 ] && echo "packaging: ok"
exit "$failed"
