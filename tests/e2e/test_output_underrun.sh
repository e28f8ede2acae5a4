#!/usr/bin/env bash
# A game held up long enough for its sound output to run dry, again and again, as a busy
# machine does: the game says so once per step, takes a longer buffer, and goes on sounding.
# (Through PulseAudio each underrun remakes the stream, which then stays silent for up to a
# second or more: the short buffer made a loaded machine's play full of holes.)
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
start_pulse "$work/pulse"
sox -q -n -r 48000 -c 1 -b 16 "$work/silence.wav" trim 0 300
start_xvfb
game_tree "$work/game"
log=$ARTIFACTS/output-underrun.log
(cd "$work/game" && TIDES_MIC_WAV="$work/silence.wav" exec "$binary") >"$log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
wait_for_line "$log" "*  The Singing Tides  *" 30
grep -q 'null device' "$log" && fail "the game found no sound card (see $log)"

# Each hold-up is three times the game's 64 ms buffer; the menu's music keeps the stream fed.
for _ in $(seq 20); do
  grep -q 'its buffer is now 128 ms' "$log" && break
  kill -STOP "$GAME_PID"
  sleep 0.2
  kill -CONT "$GAME_PID"
  sleep 0.5
done
wait_for_line "$log" "its buffer is now 128 ms" 10

# The longer stream sounds: the menu's music is heard again.
for _ in $(seq 10); do
  record_speakers "$ARTIFACTS/output-underrun.wav" 2
  level=$(sound_level "$ARTIFACTS/output-underrun.wav" RMS)
  [ -n "$level" ] && [ "$level" != "-inf" ] && break
done
[ -n "$level" ] && [ "$level" != "-inf" ] || fail "no sound after the longer buffer (see $log, $ARTIFACTS/output-underrun.wav)"
kill -0 "$GAME_PID" || fail "the game stopped (see $log)"
grep -q 'does not start again' "$log" && echo "note: the stream needed a second try: $(grep 'does not start again' "$log")"
echo "output underrun test passed: $(grep 'dropped out' "$log")"
