#!/usr/bin/env bash
# The microphone through the real input path: a private PulseAudio server whose null sink
# plays a generated tone, ALSA's default device reaching it, PortAudio capturing its monitor.
# Then the program's own output heard back (and taken out again by the echo canceller), and
# the tone through the WAV microphone seam.
source "$(dirname "$0")/lib.sh"
probe="$(dirname "$1")/tests/microphone_probe"
[ -x "$probe" ] || fail "no microphone probe beside $1"

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
mkdir -m 700 "$work/home" "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
unset PULSE_SERVER TIDES_MIC_WAV
sox -n -r 48000 -c 1 -b 16 "$work/tone.wav" synth 30 sine 440 vol 0.5

# expect_bin LOG BIN WHAT: BIN in at least two thirds of the last second of readings. A busy
# machine drops a block of capture now and then, and the frame that sees the gap reads another bin.
expect_bin() {
  local hits last
  hits=$(grep '^bin ' "$1" | tail -n 30 | awk -v b="$2" '$2 == b' | wc -l)
  last=$(grep '^bin ' "$1" | tail -n 30 | awk '{print $2}' | sort | uniq -c | tr '\n' ' ')
  [ "$hits" -ge 20 ] || fail "$3: bin $2 in only $hits of the last 30 readings ($last; see $1)"
}

pulseaudio --daemonize=no --exit-idle-time=-1 -n \
  --load="module-native-protocol-unix auth-anonymous=1" \
  --load="module-null-sink sink_name=vsink rate=48000" >"$ARTIFACTS/pulseaudio.log" 2>&1 &
E2E_PIDS+=("$!")
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 || fail "PulseAudio did not start (see $ARTIFACTS/pulseaudio.log)"

paplay --device=vsink --latency-msec=20 "$work/tone.wav" &
player=$!
E2E_PIDS+=("$player")
sleep 0.5

log="$ARTIFACTS/microphone-device.log"
env -u TIDES_AUDIO "$probe" 120 >"$log" 2>&1 || fail "the probe failed (see $log)"
grep -q '^device PortAudio$' "$log" || fail "the sound card path did not open (see $log)"
grep -q 'no input device' "$log" && fail "no input device (see $log)"
expect_bin "$log" 150 "sound card"

# The game's own output reaches the sink too: a 660 Hz sound it plays at full volume is heard
# back at once, louder than any singer (it would read about 0.9). The capture takes it out:
# over the last second the median reading stays under the wave's threshold (0.1).
kill "$player"
wait "$player" 2>/dev/null || true
sox -n -r 44100 -c 2 -b 16 "$work/played.wav" synth 1 sine 660 vol 0.5
log="$ARTIFACTS/microphone-loopback.log"
env -u TIDES_AUDIO "$probe" 180 "$work/played.wav" >"$log" 2>&1 || fail "the probe failed (see $log)"
median=$(grep '^bin ' "$log" | tail -n 30 | awk '{print $4}' | sort -g | awk '{ a[NR] = $1 } END { print a[int(NR / 2) + 1] }')
echo "loopback: median reading $median over the last second"
awk -v m="$median" 'BEGIN { exit !(m < 0.1) }' ||
  fail "the game's own sound heard back reads as a voice: median reading $median over the last second (see $log)"

log="$ARTIFACTS/microphone-wav.log"
TIDES_AUDIO=null TIDES_MIC_WAV="$work/tone.wav" "$probe" 45 >"$log" 2>&1 || fail "the probe failed (see $log)"
grep -qF "the microphone hears \"$work/tone.wav\"" "$log" || fail "the WAV microphone was not used (see $log)"
expect_bin "$log" 150 "WAV microphone"
echo "microphone test passed"
