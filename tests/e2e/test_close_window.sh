#!/usr/bin/env bash
# The game ends cleanly, with exit code 0 and the player file as it was, when the window
# manager's close button asks it to (from the menu, from the tutorial while it listens to a
# silent microphone and reads no key, from a level, which has no quit key), and on SIGTERM
# and SIGINT. A real window manager runs on the X server; `wmctrl -c` asks it to close the
# window politely, as the close button does, rather than destroying the window.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game="$work/game"
level_tree "$game" tests/e2e/levels/chant.tid
profile="$game/res/dat/userData.tid"
cp "$profile" "$work/stored.tid"
# A game started in the background ignores SIGINT from birth; a terminal's game does not.
printf '#!/bin/sh\nexec env --default-signal=INT "%s"\n' "$binary" >"$work/tides"
chmod +x "$work/tides"

start_xvfb
start_window_manager

# start NAME: the game on its menu, its window managed (framed) by the window manager.
start() {
  log="$ARTIFACTS/close-$1.log"
  (cd "$game" && TIDES_AUDIO=null exec "$work/tides") >"$log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
  wait_for_game_line "$log" "*  The Singing Tides  *" 60
  local _
  for _ in $(seq 100); do
    wmctrl -l | grep -q Torvex && break
    sleep 0.2
  done
  wmctrl -l | grep -q Torvex || fail "$1: the window manager does not list the game's window"
  wait_for_screen "close-$1-menu" 60 main_page
}
main_page() { menu_page 4 470 "$1"; }

# stop HOW NAME: closes the window ("close") or sends the signal HOW; the game must be gone
# at once (a loaded machine may take some seconds), with exit code 0, the player file untouched.
stop() {
  if [ "$1" = close ]; then
    wmctrl -c Torvex
  else
    kill -"$1" "$GAME_PID"
  fi
  wait_for_exit "$GAME_PID" 15
  [ "$EXIT_CODE" -eq 0 ] || fail "$2: on $1 the game ended with exit code $EXIT_CODE (see $log)"
  cmp -s "$profile" "$work/stored.tid" || fail "$2: the player file changed on $1"
  ! LC_ALL=C grep -qE 'AddressSanitizer|runtime error|Segmentation|Aborted' "$log" || fail "$2: see $log"
  echo "$2: $1 ended the game with exit code 0"
}

# to_tutorial: "Nouveau joueur", the god's first page.
to_tutorial() {
  press Return
  wait_for_screen "close-$1-tutorial" 60 tutorial_shown
}

start menu
stop close "the menu"

start tutorial
to_tutorial tutorial
# Up to the first measurement: the microphone hears nothing, so the god listens for ever and
# no key is read.
press space space space space space space
tutorial_step "$log" "GET NAME"
press a n a Return
tutorial_step "$log" "Mmmh... Pourquoi pas"
press space
tutorial_step "$log" "Bien, voyons"
press space
tutorial_step "$log" "GET LOWEST"
sleep 1
stop close "the tutorial, listening"

start tutorial-talking
to_tutorial tutorial-talking
stop INT "the tutorial, talking"

for how in close TERM; do
  log="$ARTIFACTS/close-level-$how.log"
  open_first_level "$game" "$work/tides" "" "$log" "close-level-$how"
  stop "$how" "a level"
done
echo "close test passed"
