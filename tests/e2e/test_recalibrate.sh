#!/usr/bin/env bash
# A stored player measures the voice again: from the player page, "Recalibrer un joueur", the
# second of three players, the god's three measurements sung by a recorded choir at an
# ordinary level (peak -26 dBFS) through a private PulseAudio server, then back to the menu.
# That player's calibration becomes the sung one; the name, the other players and every
# other byte of the file stay as they were.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
probes=$(dirname "$1")/tests
[ -x "$probes/pitch_probe" ] && [ -x "$probes/profile_writer" ] || fail "no probes beside $1"
command -v fluidsynth >/dev/null || fail "fluidsynth is missing (scripts/install-deps installs it)"

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game="$work/game"
game_tree "$game"
export XDG_CONFIG_HOME="$work/config"
unset TIDES_AUDIO TIDES_MIC TIDES_MIC_GAIN TIDES_VOLUME
profile="$game/res/dat/userData.tid"
# Three players stored by the game's own writer: joueur1, joueur2, joueur3.
(cd "$game" && "$probes/profile_writer" 3) >/dev/null || fail "the players could not be stored"
cp "$profile" "$work/before.tid"

# MIDI 45 and 69 (110 and 440 Hz), and 57 for the loud step, each held for a little longer
# than the 2 s a measurement listens.
for part in "low 45" "high 69" "loud 57"; do
  set -- $part
  voice_choir "$work/$1.wav" "$2" -26 3 &
done
wait
low_bin=$("$probes/pitch_probe" "$work/low.wav" | awk '{print $4}')
high_bin=$("$probes/pitch_probe" "$work/high.wav" | awk '{print $4}')

start_pulse "$work/pulse"
start_xvfb
log="$ARTIFACTS/recalibrate.log"
start_game_in "$game" "$binary" "$log"
wait_for_game_line "$log" "*  The Singing Tides  *" 60
main_page() { menu_page 5 470 "$1"; }
# Three players, "Recalibrer un joueur" and "Precedent": five lines 40 apart.
player_page() { menu_page 5 470 "$1"; }
recalibration_page() { menu_page 4 389 "$1"; }
wait_for_screen recalibrate-01-menu 60 main_page
press Down Return
wait_for_screen recalibrate-02-players 30 player_page
press Down Down Down Return
wait_for_screen recalibrate-03-whom 30 recalibration_page
press Down Return
wait_for_screen recalibrate-04-god 30 tutorial_shown

tutorial_measurements "$log" "$work"
grep -q "Tutorial: GET NAME" "$log" && fail "the player was asked for a name again"
wait_for_screen recalibrate-05-back 30 recalibration_page

diff "$work/before.tid" "$profile" >"$work/changes" && fail "the player file did not change"
# One line out, one line in: joueur2's.
[ "$(grep -c '^[<>]' "$work/changes")" -eq 2 ] || fail "more than one player changed: $(cat "$work/changes")"
grep -q '^< .*name="joueur2"' "$work/changes" && grep -q '^> .*name="joueur2"' "$work/changes" ||
  fail "the changed line is not joueur2's: $(cat "$work/changes")"
read -r name lowest highest loudest <<<"$(profile_users "$profile" | sed -n 2p)"
near() { [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]; }
near "$lowest" "$low_bin" || fail "the lowest note is bin $lowest, the choir sang bin $low_bin"
near "$highest" "$high_bin" || fail "the highest note is bin $highest, the choir sang bin $high_bin"
echo "recalibrated $name: lowest $lowest (sung $low_bin), highest $highest (sung $high_bin), loudest $loudest"
