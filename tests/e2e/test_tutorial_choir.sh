#!/usr/bin/env bash
# A new player's calibration sung by a recorded choir at an ordinary microphone level (peak
# -26 dBFS), through the real input path (a private PulseAudio server's virtual source heard
# through PortAudio): the choir's low notes carry their fundamental far under their overtones.
# The stored lowest and highest notes must be the sung notes' bins (see near).
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
probe="$(dirname "$1")/tests/pitch_probe"
[ -x "$probe" ] || fail "no pitch probe beside $1"
command -v fluidsynth >/dev/null || fail "fluidsynth is missing (scripts/install-deps installs it)"

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game="$work/game"
game_tree "$game"
profile="$game/res/dat/userData.tid"

# MIDI 43 and 67 (98 and 392 Hz), and 55 for the loud step; each held 5 s, then quiet.
voice_quiet "$work/q.wav" 1.5
for part in "low 43" "high 67" "loud 55"; do
  set -- $part
  voice_choir "$work/$1-note.wav" "$2" -26 5
  voice_sequence "$work/$1.wav" "$work/$1-note.wav" "$work/q.wav"
done
low_bin=$("$probe" "$work/low-note.wav" | awk '{print $4}')
high_bin=$("$probe" "$work/high-note.wav" | awk '{print $4}')
[ -n "$low_bin" ] && [ -n "$high_bin" ] || fail "the rendered notes have no measurable pitch"

start_pulse "$work/pulse"
# The player picks the input by name: the sound server's source, as --list-devices shows it
# (the monitor of the sink the test sings into, the server's default source).
"$binary" --list-devices >"$ARTIFACTS/tutorial-choir-devices.log" 2>&1
grep -qx "  Monitor of Null Output" "$ARTIFACTS/tutorial-choir-devices.log" ||
  fail "the PulseAudio source is not listed (see $ARTIFACTS/tutorial-choir-devices.log)"
# A name that matches nothing is said and the default input serves.
TIDES_MIC=nosuch "$(dirname "$binary")/tests/microphone_probe" 10 >"$ARTIFACTS/tutorial-choir-nosuch.log" 2>&1 ||
  fail "the probe failed (see $ARTIFACTS/tutorial-choir-nosuch.log)"
grep -q 'no single input device matches "nosuch".*using the default input' "$ARTIFACTS/tutorial-choir-nosuch.log" ||
  fail "an unknown input name was not reported (see $ARTIFACTS/tutorial-choir-nosuch.log)"
grep -q '^bin ' "$ARTIFACTS/tutorial-choir-nosuch.log" || fail "the default input was not read"
export TIDES_MIC="Monitor of Null Output"
start_xvfb
log="$ARTIFACTS/tutorial-choir.log"
start_game_in "$game" "$binary" "$log"
wait_for_game_line "$log" "*  The Singing Tides  *" 60

step() {
  wait_for_game_line "$log" "Tutorial: $1" 120
}
main_page() { menu_page 5 470 "$1"; }
# The god's parchment text box across the top, where the menu shows sky.
god_speaks() { colour_near "$(region_colour "$1" 30 120 150 50)" "242 221 173" 40; }

wait_for_screen choir-01-menu 120 main_page
press Return                          # "Nouveau joueur"
wait_for_screen choir-02-tutorial 120 god_speaks
press space space space space space
step "Au fait, j'ai oubli"
press space
step "GET NAME"
press l e a Return
step "Mmmh... Pourquoi pas"
tutorial_measurements "$log" "$work"
grep -qF 'the microphone is "Monitor of Null Output"' "$log" || fail "the chosen input was not opened (see $log)"
for _ in $(seq 100); do
  [ -n "$(profile_users "$profile")" ] && break
  sleep 0.1
done
read -r name lowest highest loudest <<<"$(profile_users "$profile")"
[ "$name" = "lea" ] || fail "no player stored: $(cat "$profile")"
# Within 2 bins, or 50 cents where that is more: the choir attacks a note up to 40 cents
# sharp, and the tutorial stores where its first readings settle.
near() {
  local within=$(($2 * 3 / 100 > 2 ? $2 * 3 / 100 : 2))
  [ $(($1 - $2)) -le "$within" ] && [ $(($2 - $1)) -le "$within" ]
}
near "$lowest" "$low_bin" || fail "the lowest note is bin $lowest, the choir sang bin $low_bin"
near "$highest" "$high_bin" || fail "the highest note is bin $highest, the choir sang bin $high_bin"
echo "choir calibration: lowest $lowest (sung $low_bin), highest $highest (sung $high_bin), loudest $loudest"
