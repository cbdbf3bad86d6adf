#!/usr/bin/env bash
# Sound through a real PulseAudio server, as on a desktop: the program
# starts before the server exists (and says so in words), the server comes
# up and a Play is heard on its sink (recorded from the sink's monitor), the
# server restarts and the next Play is heard again, and once the program is
# idle its stream is gone and the sink idles or suspends. The stream is the
# program's own: named after the file playing, with the application's id
# and icon, and not in the alert role, so that the desktop's alert volume
# (kept by the server's stream-restore module, turned down here through an
# alert stream) leaves it at full volume; a role the user gives it in
# PULSE_PROP stays, beside the program's id. SDL picks its driver itself; ALSA
# is given a configuration without devices, so only the server can play.
source "$(dirname "$0")/lib.sh"
: "${E2E_AUDIOSPAN:?path of the audio_span tool}"
command -v pulseaudio >/dev/null && command -v parec >/dev/null ||
  e2e_fail "pulseaudio and pulseaudio-utils are not installed"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S"
e2e_wav "$S/chimes.wav" 11025  # half a second at 22,050 Hz
e2e_wav "$S/ding.wav" 11025
e2e_wav "$E2E_ROOT/alert.wav" 441000  # twenty seconds: an alert that lasts

unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
PA_DIR="$E2E_ROOT/pulse"
mkdir -p "$PA_DIR" "$E2E_ROOT/home" "$E2E_ROOT/run"
chmod 700 "$E2E_ROOT/run"
printf 'autospawn = no\n' >"$PA_DIR/client.conf"
: >"$E2E_ROOT/alsa.conf"
export XDG_RUNTIME_DIR="$E2E_ROOT/run" PULSE_RUNTIME_PATH="$PA_DIR"
export PULSE_SERVER="unix:$PA_DIR/native" PULSE_CLIENTCONFIG="$PA_DIR/client.conf"
export ALSA_CONFIG_PATH="$E2E_ROOT/alsa.conf"
SINK=belvane_null

pa_runs=0
pa_start() {
  pa_runs=$((pa_runs + 1))
  HOME="$E2E_ROOT/home" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --use-pid-file=no --realtime=no --high-priority=no --log-target=stderr \
    -L "module-null-sink sink_name=$SINK rate=44100 channels=2" \
    -L "module-native-protocol-unix socket=$PA_DIR/native auth-anonymous=1" \
    -L "module-suspend-on-idle timeout=1" -L "module-stream-restore restore_device=false" \
    >"$E2E_OUT/pulse-$pa_runs.log" 2>&1 &
  PA_PID=$!
  e2e_pids+=("$PA_PID")
  e2e_until "pulseaudio to come up with its sink" pa_up
}
pa_up() {
  kill -0 "$PA_PID" 2>/dev/null || e2e_fail "pulseaudio ended: $(cat "$E2E_OUT/pulse-$pa_runs.log")"
  pactl list sinks short 2>/dev/null | grep -q "$SINK"
}
pa_stop() {
  kill "$PA_PID"
  wait "$PA_PID" 2>/dev/null || true
}

# Records the sink's monitor into $E2E_AUDIO (float stereo at 44,100 Hz,
# as lib.sh reads sound) from the moment the recording stream exists.
rec_start() {  # name
  E2E_AUDIO="$E2E_OUT/$1.raw"
  parec -d "$SINK.monitor" --format=float32le --rate=44100 --channels=2 --latency-msec=20 \
    >"$E2E_AUDIO" 2>"$E2E_OUT/$1.log" &
  REC_PID=$!
  e2e_pids+=("$REC_PID")
  e2e_until "parec to start recording" recording
}
recording() { [ -n "$(pactl list source-outputs short 2>/dev/null)" ]; }
rec_stop() {
  kill "$REC_PID"
  wait "$REC_PID" 2>/dev/null || true
}

# Double-clicks a file and waits for the program's stream of that name to
# show on the sink; checks who the stream belongs to and that it plays at
# full volume whatever the alert volume is.
play_and_find_stream() {  # file
  local inputs
  e2e_click_row "$MAIN" filMain "$1" 2
  e2e_until "a stream of the program named $1 on the sink" program_stream "$1"
  inputs="$E2E_GOT"
  for property in 'application.id = "belvane"' 'application.icon_name = "belvane"'; do
    echo "$inputs" | grep -qF "$property" || e2e_fail "stream lacks $property: $inputs"
  done
  if echo "$inputs" | grep -q 'media.role = "event"'; then e2e_fail "stream in the alert role: $inputs"; fi
  echo "$inputs" | grep -Eq '^[[:space:]]*Volume: front-left: 65536 / +100% .* front-right: 65536 / +100%' ||
    e2e_fail "stream not at full volume: $inputs"
}

# The program's stream named $1, as pactl describes it (one paragraph a
# stream).
program_stream() {  # file
  pactl list sink-inputs 2>/dev/null | awk -v RS= -v name="media.name = \"$1\"" '
    index($0, "application.name = \"Belvane\"") && index($0, name) { print; found = 1 }
    END { exit !found }'
}

# The desktop's alert volume: an alert (a stream in the event role) turned
# down to 30 %; the server's stream-restore module keeps that for the role,
# and the next alert comes up at it.
alerts_at_30() {
  alert_start
  pactl set-sink-input-volume "$ALERT" 30%
  alert_stop
  alert_start
  e2e_until "a new alert to come up at 30 %" alert_volume_is 30%
  alert_stop
}
alert_start() {
  paplay -d "$SINK" --property=media.role=event "$E2E_ROOT/alert.wav" 2>>"$E2E_OUT/paplay.log" &
  ALERT_PID=$!
  e2e_pids+=("$ALERT_PID")
  e2e_until "the alert on the sink" alert_index
  ALERT="$E2E_GOT"
}
alert_index() {
  pactl list sink-inputs 2>/dev/null | awk -v RS= '
    /media.role = "event"/ { sub(/^Sink Input #/, ""); print $1; found = 1 }
    END { exit !found }'
}
alert_volume_is() {  # percent
  pactl list sink-inputs 2>/dev/null | awk -v RS= -v want="/ +$1 /" '
    /media.role = "event"/ && $0 ~ want { found = 1 }
    END { exit !found }'
}
alert_stop() {
  kill "$ALERT_PID" 2>/dev/null || true
  wait "$ALERT_PID" 2>/dev/null || true
  e2e_until "the alert to go" e2e_not alert_index
}

# The tone as the file holds it: half a second (22,050 frames at the sink's
# rate), 220 Hz, at the file's level (peak 0.5).
expect_chimes() {
  local span peak
  e2e_wait_sound 0
  span="$SPAN"
  e2e_expect_span "$span" 22050 220
  peak="$(e2e_field peak "$span")"
  awk -v p="$peak" 'BEGIN { exit !(p > 0.45 && p < 0.55) }' || e2e_fail "tone at level $peak ($span)"
}

# No server yet: the program's first try to open a device at start fails,
# and it says so once.
e2e_main "$S"
e2e_until "the program to try the sound output at start" \
  grep -q "no sound output" "$E2E_OUT/belvane.log"
grep -qx "belvane: no sound output: no sound server is running (neither PipeWire nor PulseAudio), and no sound card could be opened" \
  "$E2E_OUT/belvane.log" || e2e_fail "the program did not say that no sound server runs"

# The server comes up late, with the alerts turned down: the next Play is
# heard, at the file's own level.
pa_start
alerts_at_30
rec_start first
play_and_find_stream chimes.wav
expect_chimes
rec_stop
# Another file while the device is still open: the stream takes its name.
play_and_find_stream ding.wav

# The server restarts under the program (its device, still open, is lost):
# the next Play is heard on the new server.
pa_stop
pa_start
rec_start second
play_and_find_stream chimes.wav
expect_chimes
rec_stop

# Idle, the program lets its stream go, and the sink has nothing to play.
sink_idle() {
  local state inputs
  state="$(pactl list sinks short | awk -v s="$SINK" '$2 == s { print $NF }')"
  inputs="$(pactl list sink-inputs short)"
  echo "sink $state, streams: $inputs"
  [ -z "$inputs" ] && { [ "$state" = IDLE ] || [ "$state" = SUSPENDED ]; }
}
# (the program keeps its device for a few idle seconds first)
WAIT_SECONDS=$((WAIT_SECONDS + 5)) e2e_until "the sink to idle without streams" sink_idle
e2e_alive
[ "$(grep -ciE 'sound|alsa|pulse|sdl' "$E2E_OUT/belvane.log")" = 1 ] ||
  e2e_fail "the program said more than one line about sound"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0

# The user's own properties for the program (a role of their own, here)
# stay, and the program's identity joins them.
PULSE_PROP='media.role="music"' e2e_main "$S"
play_and_find_stream chimes.wav
echo "$E2E_GOT" | grep -qF 'media.role = "music"' || e2e_fail "the user's role was lost: $E2E_GOT"
e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
pa_stop
echo "pulse: ok"
