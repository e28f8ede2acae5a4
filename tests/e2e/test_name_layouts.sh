#!/usr/bin/env bash
# The player's name is what the keyboard types, on a US and on a French layout alike: the
# keys of "Marina", a stray letter rubbed out with Backspace, a space and "42" (shifted on
# the French layout), then Return. The tutorial is played on to its end with a voice from a
# file, and the stored player must be "marina 42" (a capital is taken as its lowercase
# letter). A name the game scrambled, or a letter it could not type, shows in the file.
# The French player's terminal reads UTF-8: the console's accented words must come in UTF-8
# there, and as the game's own Latin-1 bytes in the plain C locale.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
# A voice that comes and goes: each measurement hears it, then hears it stop.
voice_note "$work/note.wav" 260 0.5 3
voice_quiet "$work/quiet.wav" 2
voice_sequence "$work/cycle.wav" "$work/note.wav" "$work/quiet.wav"
sox -q "$work/cycle.wav" -r 16000 "$work/voice.wav" repeat 40

start_xvfb
main_page() { menu_page 4 470 "$1"; }

declare -A locale=([us]=C [fr]=C.UTF-8)
declare -A accented=([us]=$'Apr\xe8s tout' [fr]=$'Apr\xc3\xa8s tout')
for layout in us fr; do
  setxkbmap "$layout" || fail "no $layout layout"
  game="$work/$layout"
  game_tree "$game"
  log="$ARTIFACTS/name-$layout.log"
  (cd "$game" && LC_ALL=${locale[$layout]} TIDES_AUDIO=null TIDES_MIC_WAV="$work/voice.wav" exec "$binary") >"$log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
  wait_for_game_line "$log" "*  The Singing Tides  *" 60
  wait_for_screen "name-$layout-menu" 60 main_page
  press Return
  wait_for_screen "name-$layout-tutorial" 60 tutorial_shown
  press space space space space space space
  tutorial_step "$log" "GET NAME"
  press M a r i n a x BackSpace space 4 2 Return
  tutorial_step "$log" "Mmmh... Pourquoi pas"
  screenshot "name-$layout-panel" >/dev/null
  [ "$(count_lines "$log" "${accented[$layout]}")" -eq 1 ] ||
    fail "$layout: the console's accents are not in the ${locale[$layout]} locale's encoding (see $log)"
  tutorial_measurements "$log"
  users=$(stored_players "$game/res/dat/userData.tid")
  name=$(echo "$users" | cut -d' ' -f1-2)
  [ "$name" = "marina 42" ] || fail "$layout: the name typed is stored as '$name' ($users)"
  echo "$layout layout: the name is '$name'"
  kill "$GAME_PID"
  wait_for_exit "$GAME_PID" 10
done
setxkbmap us
echo "name layout test passed"
