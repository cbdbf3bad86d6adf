#!/usr/bin/env bash
# Makes the screenshots in this folder with the real program in a private X
# server: the main window, the destination dialog, the rename dialog and the
# About box, on a small drive of sample WAV files.
#
#   docs/make-screenshots.sh [path/to/belvane] [output folder]
#
# Needs xvfb, xdotool and imagemagick. Without a window manager the windows
# have no title bars, so the pictures show the client areas (and the main
# window's menu bar).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/app/belvane}"
out="${2:-$here}"
wait_seconds=20
[ -x "$bin" ] || { echo "no program at $bin (pass its path)" >&2; exit 2; }
bin="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

root="$(mktemp -d /tmp/belvane-shots-XXXXXX)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "make-screenshots: $*" >&2; exit 1; }

# A private X server on a free display.
mkfifo "$root/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$root/displayfd" >"$root/xvfb.log" 2>&1 &
pids+=($!)
read -r -t "$wait_seconds" number <"$root/displayfd" || fail "Xvfb did not start"
export DISPLAY=":$number"

# The sample drive: c:\sounds with a few files and folders; sound goes to a
# file, settings to the sample's own folder.
export XDG_CONFIG_HOME="$root/config"
mkdir -p "$XDG_CONFIG_HOME/belvane" "$root/c/windows" "$root/c/sounds/bells" "$root/c/sounds/voices"
printf '[Drives]\nc=fixed,%s/c,SOUNDS\n[Windows]\nDir=C:\\WINDOWS\n' "$root" \
  >"$XDG_CONFIG_HOME/belvane/drives.ini"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$root/audio.raw" SDL_DISKAUDIODELAY=0
unset QT_QPA_PLATFORM

# A short 8-bit mono WAV of silence, `bytes` samples long.
wav() {  # path bytes
  local n=$2
  {
    printf 'RIFF'
    printf "%08x" $((36 + n)) | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/' | xargs -0 printf
    printf 'WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x11\x2b\x00\x00\x11\x2b\x00\x00\x01\x00\x08\x00'
    printf 'data'
    printf "%08x" "$n" | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/' | xargs -0 printf
    head -c "$n" /dev/zero | tr '\0' '\200'
  } >"$1"
}
wav "$root/c/sounds/chimes.wav" 9800
wav "$root/c/sounds/ding.wav" 11025
wav "$root/c/sounds/tada.wav" 27350
wav "$root/c/sounds/my drum loop.wav" 4410
touch -d '1996-03-07 14:05:10' "$root/c/sounds/"*.wav

window() {  # title: waits for the window and prints its id
  timeout "$wait_seconds" xdotool search --sync --onlyvisible --name "^$1\$" | head -n1 ||
    fail "no window \"$1\""
}
gone() {  # title
  local end=$((SECONDS + wait_seconds))
  while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || fail "window \"$1\" still shown"
    sleep 0.1
  done
}
# Clicks a point of the main window's client area (below its menu bar).
main_click() {  # x y
  local height
  height="$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')"
  xdotool mousemove --window "$main" "$1" $(($2 + height - 330)) click 1
}
dialog_click() {  # window x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
}
shot() {  # window name
  sleep 0.5
  import -window "$1" "$root/$2.png"
  # Small files: no metadata, a palette of the colours the windows use.
  convert "$root/$2.png" -strip -colors 128 "PNG8:$out/$2.png"
  echo "wrote $out/$2.png"
}

(cd "$root/c/sounds" && exec "$bin") >"$root/belvane.log" 2>&1 &
app=$!
pids+=("$app")
main="$(window Belvane)"
sleep 0.5
# Point at ding.wav (the second file), so the window shows its facts.
main_click 60 171
shot "$main" main-window

main_click 252 86  # Copy
copy="$(window 'Copy files')"
shot "$copy" destination-dialog
dialog_click "$copy" 104 192  # Cancel
gone 'Copy files'

main_click 252 150  # Rename
rename="$(window 'Rename file')"
shot "$rename" rename-dialog
dialog_click "$rename" 372 72  # Cancel
gone 'Rename file'

# Help, About from the keyboard: a click on the empty foot of the
# information label gives the window the keyboard first.
main_click 150 327
sleep 0.3
xdotool key --delay 120 alt+h Return
about="$(window About)"
shot "$about" about-box
dialog_click "$about" 149 191  # OK
gone About

main_click 252 228  # Close
end=$((SECONDS + wait_seconds))
while kill -0 "$app" 2>/dev/null; do
  [ $SECONDS -lt $end ] || fail "the program did not end"
  sleep 0.1
done
wait "$app" || fail "the program ended with status $?"
