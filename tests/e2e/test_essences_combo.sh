#!/usr/bin/env bash
# Essences gathered by singing: a stored player opens a small test level; a note sung behind
# the boat and gliding upwards raises a wave that pushes the boat through four essences. The
# screen then shows the essences parked in the combo bar and the score risen from 0 to the
# points of the closed combo, and the sea is empty of them.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
level_tree "$work" tests/fixtures/e2e/essences.tid

# Bins 20 to 120 span the view's width: bin 35 aims at x 154, behind the boat (x 300); the
# glide to bin 95 steers the wave's crest rightwards, past the last essence (x 740). Quiet
# first, so that the level is seen calm before anything is sung.
voice_quiet "$work/quiet.wav" 4
sox -q -n -r 48000 -c 1 -b 16 "$work/glide.wav" \
  synth 10 sine "$(bin_hertz 35)-$(bin_hertz 95)" vol 0.2
sox -q -n -r 48000 -c 1 -b 16 "$work/hold.wav" synth 15 sine "$(bin_hertz 95)" vol 0.2
sox -q "$work/quiet.wav" "$work/glide.wav" "$work/hold.wav" "$work/voice.wav"

start_xvfb
log="$ARTIFACTS/essences-combo.log"
open_first_level "$work" "$binary" "$work/voice.wav" "$log" essences-calm

# What a player sees, counted in screen regions (from the top-left corner):
# the score's white digits on their plaque at the bottom right;
score_ink() { count_pixels "$1" 200x60+805+695 'r>0.9&&g>0.9&&b>0.9'; }
# the blue water drops of the essences in the combo bar (their glow: combo_glow);
bar_drops() { count_pixels "$1" 260x90+400+630 'b>0.85&&r<0.35&&g<0.65'; }
# the water drops of the essences floating on the sea in front of the boat.
sea_drops() { count_pixels "$1" 380x140+400+450 'b>0.85&&r<0.35&&g<0.65'; }

calm=$ARTIFACTS/essences-calm.png
calm_score=$(score_ink "$calm")
calm_glow=$(combo_glow "$calm")
calm_sea=$(sea_drops "$calm")
calm_boat=$(boat_x "$calm")
echo "calm: score ink $calm_score, bar glow $calm_glow, drops on the sea $calm_sea, boat at x $calm_boat"
[ "$calm_score" -ge 200 ] || fail "no score digit on the plaque (see $calm)"
[ "$calm_glow" -le 300 ] || fail "the combo bar is not empty before anything is sung (see $calm)"
[ "$calm_sea" -ge 300 ] || fail "the level's essences do not float on the sea (see $calm)"

# The bar filled and the score risen, in one shot: "800" has about three times the ink of "0".
filled() {
  local glow score
  glow=$(combo_glow "$1")
  score=$(score_ink "$1")
  echo "bar glow $glow, bar drops $(bar_drops "$1"), score ink $score"
  [ "$glow" -ge 540 ] && [ "$(bar_drops "$1")" -ge 40 ] && [ "$score" -ge $((calm_score * 2)) ]
}
wait_for_screen essences-combo 45 filled
shot=$ARTIFACTS/essences-combo.png
kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped (see $log)"

boat=$(boat_x "$shot")
echo "after the song: boat at x $boat, drops on the sea $(sea_drops "$shot")"
[ "$boat" -ge $((calm_boat + 300)) ] || fail "the wave did not carry the boat ($calm_boat -> $boat, see $shot)"
[ "$(sea_drops "$shot")" -le $((calm_sea / 4)) ] || fail "essences are still floating on the sea (see $shot)"
echo "essences and combo test passed"
