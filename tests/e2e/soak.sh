#!/usr/bin/env bash
# Soak: one level played for SOAK_MINUTES (default 10) under Xvfb with a sung phrase looping
# into the microphone (low, high and loud notes with quiet between). Reports the time between
# frames (median, 95th and 99th percentiles, worst, mean) and the resident memory minute by
# minute; fails when the frames fall below 30 per second or the memory grows by more than
# 10 % from the first minute to the last. Run by `make soak`, never by `make test`.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/voice.sh"
probe="$(cd "$(dirname "$1")" && pwd)/tests/level_cycle"
[ -x "$probe" ] || fail "no level cycle probe beside $1"
here=$(cd "$(dirname "$0")" && pwd)
minutes=${SOAK_MINUTES:-10}

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game="$work/game"
game_tree "$game"
cp "$here/levels/soak.tid" "$game/soak.tid"

# Ten seconds of singing, repeated for the whole run.
voice_note "$work/low.wav" 130 0.3 2
voice_note "$work/high.wav" 520 0.3 2
voice_note "$work/loud.wav" 260 0.9 2
voice_quiet "$work/q1.wav" 1
voice_quiet "$work/q2.wav" 2
voice_sequence "$work/phrase.wav" "$work/low.wav" "$work/q1.wav" "$work/high.wav" "$work/q1.wav" \
  "$work/loud.wav" "$work/q2.wav"
sox -q "$work/phrase.wav" "$work/song.wav" repeat $((minutes * 6 + 6))

export TIDES_AUDIO=null TIDES_MIC_WAV="$work/song.wav"
start_xvfb
log="$ARTIFACTS/soak.log"
echo "soak: $minutes minutes in one level"
(cd "$game" && timeout $((minutes * 120 + 120)) "$probe" 1 $((minutes * 1800)) ./soak.tid) >"$log" 2>&1 ||
  fail "the soak run failed (see $log)"
grep '^minute' "$log" || true
read -r _ _ _ rss _ frames _ p50 p95 p99 worst _ mean <<<"$(grep '^level 1 ' "$log")"
echo "frames: $frames; time between frames: median $p50 ms, 95 % $p95 ms, 99 % $p99 ms, worst $worst ms, mean $mean ms"
first=$(awk '$1 == "minute" && $2 == 1 { print $4 }' "$log")
last=$(awk -v m="$minutes" '$1 == "minute" && $2 == m { print $4 }' "$log")
echo "resident memory: $first KiB after the first minute, $last KiB after minute $minutes"
awk -v m="$mean" 'BEGIN { exit !(m <= 1000 / 30 + 1) }' || fail "below 30 frames per second (mean $mean ms)"
[ "$last" -le $((first * 110 / 100)) ] || fail "memory grew by more than 10 % during the soak"
echo "soak passed"
