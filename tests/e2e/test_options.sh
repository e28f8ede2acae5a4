#!/usr/bin/env bash
# The options page, as a player on a desktop with two microphones finds it: a private
# PulseAudio server offers two sources by their descriptions, a window manager runs. The page
# changes the input (the game's stream moves to the other source), the gain (the meter's note
# rises with the same recorded voice), the volume (the game's output, recorded, follows), a
# device that is gone says so and the input stays, and every choice is there after a restart.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game="$work/game"
game_tree "$game"
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/singing-tides/settings.conf"
unset TIDES_AUDIO TIDES_MIC TIDES_MIC_GAIN TIDES_VOLUME TIDES_DISPLAY

start_pulse "$work/pulse"
# Two microphones, each the monitor of a sink the test sings into, under the names a desktop
# gives its devices.
mic() { # SINK SOURCE DESCRIPTION
  pactl load-module module-null-sink sink_name="$1" rate=48000 >/dev/null
  MODULE=$(pactl load-module module-remap-source master="$1.monitor" source_name="$2" \
    "source_properties=device.description=\"${3// /\\ }\"")
  paplay --device="$1" --latency-msec=20 "$work/pulse/hush.wav" >/dev/null 2>>"$ARTIFACTS/paplay.log" &
  E2E_PIDS+=("$!")
}
mic card builtin "Built-in Audio Analog Stereo"
builtin_module=$MODULE
mic usb usbmic "USB microphone"

"$binary" --list-devices >"$ARTIFACTS/options-devices.log" 2>&1
for name in "Built-in Audio Analog Stereo" "USB microphone"; do
  grep -qxF "  $name" "$ARTIFACTS/options-devices.log" || fail "--list-devices does not list \"$name\" (see $ARTIFACTS/options-devices.log)"
done
grep -q "Monitor of speakers\|Monitor of Null Output.*speakers" "$ARTIFACTS/options-devices.log" &&
  fail "an output's monitor is listed as a microphone"

# The source the game records from, by its name ("-" when it records from none).
game_source() {
  local index
  index=$(pactl list source-outputs | awk '/^Source Output/ { s = "" } /^\tSource:/ { s = $2 }
    /application.process.binary = "tides"/ { print s; exit }')
  [ -n "$index" ] || { echo -; return; }
  pactl list sources short | awk -v i="$index" '$1 == i { print $2 }'
}

voice_choir "$work/voice.wav" 55 -26 30

start_xvfb
openbox --sm-disable >"$ARTIFACTS/openbox.log" 2>&1 &
E2E_PIDS+=("$!")
log="$ARTIFACTS/options.log"
start_game_in "$game" "$binary" "$log"
wait_for_game_line "$log" "*  The Singing Tides  *" 60
main_page() { menu_page 5 470 "$1"; }
wait_for_screen options-01-menu 60 main_page
# No player yet: Down steps over "Continuer une partie" to "Credits", then "Options".
options_page() { menu_page 5 430 "$1"; }
to_options() {
  wait_for_screen "options-$1-menu" 60 main_page
  press Down Down Return
  wait_for_screen "options-$1-page" 30 options_page
}
to_options 01
[ "$(game_source)" = voice.monitor ] || fail "the game does not record from the default source but from $(game_source)"

# The input: Left from the default wraps to the last device listed.
press Left
wait_for_game_line "$log" 'the microphone is "USB microphone"' 20
for _ in $(seq 50); do
  [ "$(game_source)" = usbmic ] && break
  sleep 0.1
done
[ "$(game_source)" = usbmic ] || fail "the game records from $(game_source), not from the USB microphone"
echo "input: the stream moved to the USB microphone"

# The gain: the same recorded voice (a choir at -26 dBFS peak) into the USB microphone, the
# meter's note measured at 0 dB and 12 dB lower, where the voice still counts: the pale blue of
# the bubble (bright while the voice counts), above the rail under the scroll. (18 dB lower the
# voice reads under the wave's threshold since the reading follows the voice hop by hop, and the
# bubble goes dim.)
note_y() {
  local count _x y
  read -r count _x y <<<"$(colour_centre "$1" 500x240+262+440 'rgb(198,221,238)' 3%)"
  [ "$count" -ge 100 ] || fail "no meter note above the rail in $1 ($count pixels)"
  echo "$y"
}
sing_usb() {
  paplay --device=usb --latency-msec=20 "$1" >/dev/null 2>>"$ARTIFACTS/paplay.log" &
  SING_PID=$!
  E2E_PIDS+=("$SING_PID")
}
sing_usb "$work/voice.wav"
press Down
sleep 2
loud_y=$(note_y "$(screenshot options-03-gain-0)")
press Left Left Left Left
sleep 2
soft_y=$(note_y "$(screenshot options-04-gain-12)")
echo "gain: the note stands at y $loud_y at 0 dB, $soft_y at -12 dB"
[ $((soft_y - loud_y)) -ge 15 ] || fail "the meter did not fall with the gain (y $loud_y, then $soft_y)"
kill "$SING_PID" 2>/dev/null || true

# The volume: what the game plays (the sea, mostly, whose swell makes 3 s of it vary by a few
# dB) recorded at 0 dB, 12 dB lower, and at the lowest step, silence.
press Down
sleep 1
record_speakers "$work/full.wav" 3
press Left Left Left Left
sleep 1
record_speakers "$work/lower.wav" 3
full=$(sound_level "$work/full.wav" RMS)
lower=$(sound_level "$work/lower.wav" RMS)
echo "volume: the output at $full dBFS at 0 dB, $lower dBFS at -12 dB"
# twelve_lower FULL LEVEL: LEVEL is about 12 dB under FULL (the sea's swell moves either by a few).
twelve_lower() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d > 7 && d < 17) }'; }
twelve_lower "$full" "$lower" || fail "the output fell from $full to $lower dBFS for a volume 12 dB lower"
press Left Left Left Left Left Left Left Left Left Left Left
sleep 1
record_speakers "$work/muted.wav" 2
muted=$(sound_level "$work/muted.wav" Pk)
echo "volume: the output peaks at $muted dBFS at the lowest step"
awk -v m="$muted" 'BEGIN { exit !(m == "-inf" || m < -80) }' || fail "the lowest volume is not silent ($muted dBFS)"
press Right Right Right Right Right Right Right Right Right Right Right

# A device that has gone: the page says so, and the input stays.
pactl unload-module "$builtin_module"
press Up Up Left
wait_for_game_line "$log" 'the microphone stays as it was' 20
sleep 1
shot=$(screenshot options-05-device-gone)
expect_detail "$shot" 340 452 380 30 20 "the page says the device did not open"
[ "$(game_source)" = usbmic ] || fail "the input did not stay after a failed change ($(game_source))"

# The display waits for the next start.
press Down Down Down Right
sleep 1
screenshot options-06-display >/dev/null
stop_game
cat "$settings" >"$ARTIFACTS/options-settings.conf"
for line in "input-device=USB microphone" "mic-gain-db=-12" "volume-db=-12" "display=window"; do
  grep -qxF "$line" "$settings" || fail "the settings file lacks \"$line\" (see $ARTIFACTS/options-settings.conf)"
done

# After a restart (in full screen all the same: the environment wins for a run), the same.
log="$ARTIFACTS/options-again.log"
(cd "$game" && TIDES_DISPLAY=fullscreen exec "$binary") >"$log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
to_options 02
wait_for_game_line "$log" 'the microphone is "USB microphone"' 20
[ "$(game_source)" = usbmic ] || fail "after a restart the game records from $(game_source)"
press Down Down
sleep 1
record_speakers "$work/again.wav" 3
again=$(sound_level "$work/again.wav" RMS)
echo "restart: the output at $again dBFS"
twelve_lower "$full" "$again" || fail "after a restart the output is at $again dBFS, not about 12 dB under $full"
screenshot options-07-restarted >/dev/null
echo "options test passed"
