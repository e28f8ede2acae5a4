#!/usr/bin/env bash
# The bay (1-baie) played and won through the real program by a player outside it: a recorded
# choir sung at an ordinary microphone level (peak -26 dBFS) into PulseAudio's virtual
# microphone, from the menu with a stored player whose calibration that choir would give.
# The player (play_choir.py) sees only the game's frame log and chooses its notes through the
# calibration; screenshots at each page and goal are kept in the artifacts. By hand, another
# level: PLAY_LEVEL=2-recif bash tests/e2e/test_play_choir.sh build/tides (the player knows
# only where its goals are, so it wins no score level such as 4-tempete).
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
probe="$(dirname "$1")/tests/pitch_probe"
[ -x "$probe" ] || fail "no pitch probe beside $1"
command -v fluidsynth >/dev/null || fail "fluidsynth is missing (scripts/install-deps installs it)"
command -v python3 >/dev/null || fail "python3 is missing (scripts/install-deps installs it)"

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game="$work/game"
level=${PLAY_LEVEL:-1-baie}
level_tree "$game" "res/lvl/$level.tid"

# The calibration the tutorial measures from this choir: its lowest and highest notes (MIDI 43
# and 67) as the pitch probe reads them, and the loudness of its loud note in the real input.
voice_choir "$work/low.wav" 43 -26 2
voice_choir "$work/high.wav" 67 -26 2
voice_choir "$work/loud.wav" 55 -26 4
lowest=$("$probe" "$work/low.wav" | awk '{print $4}')
highest=$("$probe" "$work/high.wav" | awk '{print $4}')
[ -n "$lowest" ] && [ -n "$highest" ] || fail "the rendered notes have no measurable pitch"

start_pulse "$work/pulse"
sing "$work/loud.wav"
"$(dirname "$1")/tests/microphone_probe" 100 >"$ARTIFACTS/play-choir-probe.log" 2>&1 ||
  fail "the microphone probe failed (see $ARTIFACTS/play-choir-probe.log)"
wait "$SING_PID" 2>/dev/null || true
loudest=$(awk '$1 == "bin" && $4 > m { m = $4 } END { print m }' "$ARTIFACTS/play-choir-probe.log")
awk -v l="$loudest" 'BEGIN { exit !(l > 0.1) }' || fail "the choir was not heard (loudest $loudest)"
store_player "$game/res/dat/userData.tid" choeur "$lowest" "$highest" "$loudest"
echo "stored player: lowest $lowest, highest $highest, loudest $loudest"

start_xvfb
log="$ARTIFACTS/play-choir.log"
frames="$ARTIFACTS/play-choir-frames.log"
rm -f "$frames" "$ARTIFACTS"/play-choir-[0-9]*.png
TIDES_FRAME_LOG="$frames" start_game_in "$game" "$binary" "$log"
wait_for_game_line "$log" "*  The Singing Tides  *" 60

play_from_menu play-choir
for _ in $(seq 100); do
  [ -s "$frames" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped (see $log)"
  sleep 0.1
done
grep -q "^level .*$level.tid" "$frames" || fail "$level did not start (see $frames)"

code=0
python3 "$here/play_choir.py" --log "$frames" --lowest "$lowest" --highest "$highest" \
  --notes "$work" --shots "$ARTIFACTS" --prefix play-choir --seconds 200 || code=$?
[ $code -eq 0 ] || fail "the choir did not win $level (see $frames and $ARTIFACTS/play-choir-*.png)"
wait_for_game_line "$log" "*  The Singing Tides  *" 1
echo "the choir won $level"
