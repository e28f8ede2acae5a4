#!/usr/bin/env bash
# The bay's goal stays in sight once its pages are read: the plaque at the top of the screen
# and the arrow at the right edge toward the lighthouse, several screens away.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
level_tree "$work/game" res/lvl/1-baie.tid
start_xvfb
open_first_level "$work/game" "$binary" "" "$ARTIFACTS/goal.log" goal-level

# goal_in_sight FILE: the plaque's parchment under the top edge and the arrow's gold at the
# right edge, at the height of the boat (about 1 200 pixels of it, a few dozen fewer as the
# boat's bobbing moves its edges across pixels).
goal_in_sight() {
  [ "$(count_pixels "$1" 500x40+262+8 'abs(r-0.96)<0.04&&abs(g-0.9)<0.04&&abs(b-0.74)<0.05')" -ge 3000 ] &&
    [ "$(count_pixels "$1" 110x330+914+290 'abs(r-0.98)<0.05&&abs(g-0.77)<0.06&&abs(b-0.18)<0.08')" -ge 900 ]
}

# The two pages of the bay, one key each once they have opened.
for _ in $(seq 12); do
  screenshot goal-now >/dev/null
  goal_in_sight "$ARTIFACTS/goal-now.png" && break
  xdotool key --delay 0 space
  sleep 2
done
wait_for_screen goal-in-sight 10 goal_in_sight
# Singing nothing, the goal stays: still there seconds later.
sleep 4
wait_for_screen goal-still-in-sight 2 goal_in_sight
echo "goal in sight test passed"
