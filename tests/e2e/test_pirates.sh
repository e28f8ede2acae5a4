#!/usr/bin/env bash
# A pirate galleon and the ear at work: a stored player opens a small test level with a
# galleon that sails towards the hero boat. The first screen shows the galleon with its crew
# and its cloud; then essences appear over the boat's deck one after the other, the boat
# collects them, and the shots show the ear catching them (each essence pulled down into the
# ear as it shrinks) and the combo bar holding them afterwards.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
level_tree "$work" tests/fixtures/e2e/pirates.tid
voice_quiet "$work/quiet.wav" 60

start_xvfb
log="$ARTIFACTS/pirates.log"
open_first_level "$work" "$binary" "$work/quiet.wav" "$log" pirates-start
start=$ARTIFACTS/pirates-start.png

# The galleon's colours, left of the boat: its cream sails, its brown hull, its crew's red
# coats and scarves, the slate of its storm cloud.
galleon="700x520+0+100"
sails=$(colour_centre "$start" "$galleon" 'rgb(241,234,208)' 8%)
hull=$(colour_centre "$start" "$galleon" 'rgb(93,57,36)' 8%)
crew=$(colour_centre "$start" "$galleon" 'rgb(200,45,50)' 8%)
cloud=$(colour_centre "$start" "$galleon" 'rgb(109,123,161)' 8%)
echo "galleon (pixels, centre): sails $sails; hull $hull; crew $crew; cloud $cloud"
read -r n_sails _ _ <<<"$sails"
read -r n_hull hull_x hull_y <<<"$hull"
read -r n_crew crew_x crew_y <<<"$crew"
read -r n_cloud _ cloud_y <<<"$cloud"
[ "$n_sails" -ge 8000 ] && [ "$n_hull" -ge 6000 ] || fail "no galleon on the sea (see $start)"
[ "$n_crew" -ge 600 ] || fail "no crew on the galleon (see $start)"
[ "$crew_y" -lt "$hull_y" ] && [ "$crew_x" -gt $((hull_x - 200)) ] && [ "$crew_x" -lt $((hull_x + 200)) ] ||
  fail "the crew is not aboard the galleon (see $start)"
[ "$n_cloud" -ge 15000 ] || fail "no cloud over the galleon (see $start)"
[ "$cloud_y" -lt "$hull_y" ] || fail "the cloud is not above the galleon's hull (see $start)"

# Shots of the boat's deck and the air above it (300 x 220 pixels from (600, 380)) as fast as
# they come while the four essences appear and are caught (from 4 to 12 seconds into the
# level), kept small and uncompressed so that the next one follows quickly. A catch lasts
# about two thirds of a second: on a busy machine some are missed, not all four.
deck="300x220+600+380"
mkdir "$work/shots"
(
  i=0
  until=$((SECONDS + 20))
  while [ $SECONDS -lt $until ]; do
    import -window root -crop "$deck" "$work/shots/$(printf %03d $i).ppm"
    i=$((i + 1))
  done
) &
capture=$!
E2E_PIDS+=("$capture")
wait "$capture"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped (see $log)"
bar=$(screenshot pirates-bar)
[ "$(combo_glow "$bar")" -ge 360 ] || fail "the combo bar holds no essence at the end (see $bar)"

# Each essence appears at (130, 88) of the deck shots, drawn at its full size; while the ear
# catches it, it shrinks and is pulled down into the ear (its middle some 45 pixels lower).
# The shots in which an essence's drop of water shows are taken run by run, one run per
# essence; a catch is a shot of a run in which the drop is lower than where it appeared and
# at most 70 % of the largest it was in that run.
catches=0
best=""
best_count=0
run=()
end_run() {
  local largest=0 entry shot count y
  for entry in "${run[@]}"; do
    read -r _ count _ <<<"$entry"
    [ "$count" -gt "$largest" ] && largest=$count
  done
  for entry in "${run[@]}"; do
    read -r shot count y <<<"$entry"
    if [ "$y" -ge 100 ] && [ $((count * 10)) -le $((largest * 7)) ]; then
      catches=$((catches + 1))
      echo "$(basename "$shot"): an essence caught by the ear ($count of $largest pixels of its drop, at y $y)"
      if [ "$count" -gt "$best_count" ]; then
        best=$shot
        best_count=$count
      fi
    fi
  done
  run=()
}
for shot in "$work"/shots/*.ppm; do
  read -r count _ y <<<"$(colour_centre "$shot" 300x220+0+0 'rgb(56,139,242)' 10%)"
  if [ "$count" -ge 15 ] && [ "$y" -lt 180 ]; then
    run+=("$shot $count $y")
  else
    end_run
  fi
done
end_run
echo "$catches of $(ls "$work/shots" | wc -l) shots show a catch"
if [ -z "$best" ]; then
  rm -rf "$ARTIFACTS/pirates-shots"
  cp -r "$work/shots" "$ARTIFACTS/pirates-shots"
  fail "no shot shows the ear catching an essence (see $ARTIFACTS/pirates-shots)"
fi
convert "$best" "$ARTIFACTS/pirates-catch.png"

# Meanwhile the galleon has sailed towards the boat.
read -r _ later_x _ <<<"$(colour_centre "$bar" "$galleon" 'rgb(93,57,36)' 8%)"
echo "galleon hull at x $hull_x, then $later_x"
[ "$later_x" -ge $((hull_x + 50)) ] || fail "the galleon did not sail towards the boat (see $bar)"
echo "pirates test passed"
