#!/usr/bin/env bash
# How loud the game is to a player: its output recorded from the speakers of a private
# PulseAudio server, on the menu, the tutorial and every shipped level, with nobody singing.
# No screen may reach full scale, none may stand out from the others by more than a few
# decibels, and all sit near the loudness of ordinary desktop media.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
start_pulse "$work/pulse"
start_xvfb
sox -q -n -r 48000 -c 1 -b 16 "$work/silence.wav" trim 0 300
seconds=14
# Loudness of each screen, RMS in dBFS: near what desktop media play at, and close together.
# (Before the splashes were mended the reef played at -11 dB and clipped, while the other
# screens played at -32 to -45 dB.)
low=-30
high=-14
spread=7

names=()
levels=()
# measure NAME: records the speakers now, keeps the levels of NAME.
measure() {
  local wav="$ARTIFACTS/loudness-$1.wav" rms peak
  record_speakers "$wav" "$seconds"
  rms=$(sound_level "$wav" RMS)
  peak=$(sound_level "$wav" Pk)
  [ -n "$rms" ] && [ -n "$peak" ] || fail "$1: nothing recorded (see $wav)"
  printf '%-14s RMS %7s dBFS   peak %6s dBFS\n' "$1" "$rms" "$peak"
  awk -v p="$peak" 'BEGIN { exit !(p < -0.5) }' || fail "$1 reaches full scale: peak $peak dBFS (see $wav)"
  names+=("$1")
  levels+=("$rms")
}

# The menu, and the tutorial's first page after "Nouveau joueur".
game_tree "$work/game"
(cd "$work/game" && TIDES_MIC_WAV="$work/silence.wav" exec "$binary") >"$ARTIFACTS/loudness-menu.log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
wait_for_line "$ARTIFACTS/loudness-menu.log" "*  The Singing Tides  *" 30
grep -q 'null device' "$ARTIFACTS/loudness-menu.log" && fail "the game found no sound card (see $ARTIFACTS/loudness-menu.log)"
sleep 3
measure menu
xdotool key Return
sleep 3
measure tutorial
stop_game

for level in "$E2E_REPO"/res/lvl/*.tid; do
  name=$(basename "$level" .tid)
  tree="$work/$name"
  level_tree "$tree" "res/lvl/$name.tid"
  E2E_AUDIO="" open_first_level "$tree" "$binary" "$work/silence.wav" "$ARTIFACTS/loudness-$name.log" "loudness-$name"
  sleep 1
  measure "$name"
  stop_game
done

for i in "${!names[@]}"; do
  awk -v l="${levels[$i]}" -v lo="$low" -v hi="$high" 'BEGIN { exit !(l >= lo && l <= hi) }' ||
    fail "${names[$i]} plays at ${levels[$i]} dBFS RMS, outside $low to $high"
done
median=$(printf '%s\n' "${levels[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
for i in "${!names[@]}"; do
  awk -v l="${levels[$i]}" -v m="$median" -v s="$spread" 'BEGIN { d = l - m; exit !(d <= s && d >= -s) }' ||
    fail "${names[$i]} plays at ${levels[$i]} dBFS RMS, more than $spread dB from the median $median"
done
echo "loudness test passed"
