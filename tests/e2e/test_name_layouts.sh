#!/usr/bin/env bash
# The player's name is what the keyboard types, on a US (its international variant, whose
# dead keys type the accents) and on a French layout alike: a name with the accented letters
# of French, some typed by a key of their own (é, è, ç, ù on the French layout), some by a dead
# key and a letter (^ then e is ê, ¨ then e is ë; on the US layout ' then e is é, ` then A is
# À), a stray letter rubbed out with Backspace, a space and a digit (shifted on the French
# layout), then Return. The tutorial is played on to its end with a voice from a file, and the
# stored player must be the name typed, in lowercase (a capital is taken as its lowercase
# letter), kept in the file's Latin-1. A name the game scrambled, or a letter it could not
# type, shows in the file.
# Back from the tutorial level, the menu shows the new player's level page.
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
declare -A variant=([us]=intl [fr]=)
declare -A typing=(
  [us]="M dead_acute e l o d i e x BackSpace space dead_grave A 4"
  [fr]="N o dead_diaeresis e l x BackSpace space dead_circumflex E egrave ccedilla ugrave 4")
# As xmllint prints them, in UTF-8; in the file, one Latin-1 byte each.
declare -A typed=([us]="mélodie à4" [fr]="noël êèçù4")
declare -A latin1=([us]=$'m\xe9lodie \xe04' [fr]=$'no\xebl \xea\xe8\xe7\xf94')
for layout in us fr; do
  setxkbmap "$layout" ${variant[$layout]:+-variant ${variant[$layout]}} || fail "no $layout layout"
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
  press ${typing[$layout]} Return
  tutorial_step "$log" "Mmmh... Pourquoi pas"
  screenshot "name-$layout-panel" >/dev/null
  [ "$(count_lines "$log" "${accented[$layout]}")" -eq 1 ] ||
    fail "$layout: the console's accents are not in the ${locale[$layout]} locale's encoding (see $log)"
  tutorial_measurements "$log"
  users=$(stored_players "$game/res/dat/userData.tid")
  name=$(echo "$users" | cut -d' ' -f1-2)
  [ "$name" = "${typed[$layout]}" ] || fail "$layout: the name typed is stored as '$name' ($users)"
  LC_ALL=C grep -qF "name=\"${latin1[$layout]}\"" "$game/res/dat/userData.tid" ||
    fail "$layout: the name is not stored in Latin-1 ($(cat "$game/res/dat/userData.tid"))"
  echo "$layout layout: the name is '$name'"
  if [ "$layout" = fr ]; then
    # The tutorial level follows; left through the pause page, the menu opens on the new
    # player's level page (four levels, then the two ways back), so that the next key starts
    # the first level rather than a new tutorial from the main page.
    wait_for_screen name-fr-tutorial-level 60 play_screen_shown
    press Escape
    wait_for_screen name-fr-pause 20 pause_page_shown
    press Down Return
    level_page() { menu_page 6 475 "$1"; }
    wait_for_screen name-fr-level-page 30 level_page
    steps=$(count_lines "$log" "Tutorial:")
    press Return
    # The tutorial screen has neither the combo tray nor the score plaque.
    wait_for_screen name-fr-first-level 30 play_screen_shown
    [ "$(count_lines "$log" "Tutorial:")" -eq "$steps" ] || fail "a key on the menu started a new tutorial"
  fi
  kill "$GAME_PID"
  wait_for_exit "$GAME_PID" 10
done
setxkbmap us
echo "name layout test passed"
