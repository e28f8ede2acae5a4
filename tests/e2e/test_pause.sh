#!/usr/bin/env bash
# Escape stops a level under a small page, "Reprendre" and "Quitter le niveau": the level's
# picture stands still (its sea moves every frame otherwise) until Escape resumes it; leaving
# goes back to the menu's level page, and the profile file stays as it was, byte for byte.
# Over the tutorial the same page opens, Escape no longer turns the god's page, and leaving
# before the calibration's end goes back to the main page with no player stored.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
voice_quiet "$work/quiet.wav" 120
start_xvfb

# The sea and the sky at the lower left, away from the page.
still() { ! differs "$1" "$2" 0 480 250 200; }

# --- A level ---------------------------------------------------------------------------------
level_tree "$work/level" tests/e2e/levels/chant.tid
profile="$work/level/res/dat/userData.tid"
cp "$profile" "$work/profile-before.tid"
log="$ARTIFACTS/pause-level.log"
open_first_level "$work/level" "$binary" "$work/quiet.wav" "$log" pause-01-level
wait_for_frames pause-01-level 3 30
screenshot pause-01-level-next >/dev/null
still "$ARTIFACTS/pause-01-level.png" "$ARTIFACTS/pause-01-level-next.png" &&
  fail "the sea does not move in the level: its stillness under the page would prove nothing"
press Escape
wait_for_screen pause-02-page 20 pause_page_shown
# Screenshot after screenshot (the sea moved between any two of them before), nothing moves.
for shot in 1 2 3 4; do
  screenshot pause-03-page-later >/dev/null
  still "$ARTIFACTS/pause-02-page.png" "$ARTIFACTS/pause-03-page-later.png" ||
    fail "the level moved under the pause page (see $ARTIFACTS/pause-03-page-later.png)"
done
press Escape
wait_for_frames pause-04-resumed 3 30
pause_page_shown "$ARTIFACTS/pause-04-resumed.png" && fail "the page stayed after Escape"
press Escape
wait_for_screen pause-05-page 20 pause_page_shown
press Down Return
wait_for_screen pause-06-level-page 30 level_page
cmp -s "$work/profile-before.tid" "$profile" || fail "leaving the level changed the profile file"
stop_game

# --- The tutorial ----------------------------------------------------------------------------
game_tree "$work/tutorial"
profile="$work/tutorial/res/dat/userData.tid"
cp "$profile" "$work/tutorial-before.tid"
log="$ARTIFACTS/pause-tutorial.log"
(cd "$work/tutorial" && TIDES_AUDIO=null TIDES_MIC_WAV="$work/quiet.wav" exec "$binary") >"$log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
main_page() { menu_page 5 470 "$1"; }
wait_for_screen pause-07-menu 60 main_page
press Return
wait_for_screen pause-08-tutorial 60 tutorial_shown
press Escape
wait_for_screen pause-09-tutorial-page 20 pause_page_shown
press Escape
wait_for_frames pause-10-tutorial-resumed 3 30
[ "$(count_lines "$log" "Tutorial:")" -eq 0 ] || fail "Escape turned the god's page (see $log)"
press space space space space space space
tutorial_step "$log" "GET NAME"
press a b c
# Return is refused in the frame that takes the first letter (the name still starts with the
# panel's space then): pressed again until the god answers.
for _ in $(seq 20); do
  press Return
  [ "$(count_lines "$log" "Tutorial: Mmmh... Pourquoi pas")" -eq 0 ] || break
done
tutorial_step "$log" "Mmmh... Pourquoi pas"
press space space
tutorial_step "$log" "WAIT"
tutorial_step "$log" "GET LOWEST"
# The god listens to a silent microphone for ever: the page is the way out.
press Escape
wait_for_screen pause-11-measuring-page 20 pause_page_shown
press Down Return
wait_for_screen pause-12-main-page 30 main_page
cmp -s "$work/tutorial-before.tid" "$profile" || fail "leaving the tutorial stored a player: $(cat "$profile")"
stop_game
echo "pause test passed"
