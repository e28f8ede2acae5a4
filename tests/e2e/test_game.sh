#!/usr/bin/env bash
# The whole game as a new player meets it, through the real microphone path (a private
# PulseAudio server whose virtual source the test sings into, heard through PortAudio):
# the menu, "Nouveau joueur", the name typed on the French layout, the three sung
# measurements, the tutorial level sung to its end, back to the menu, "Continuer une partie",
# the player, a level sung to its end, back to the menu, "Quitter" with exit code 0.
# The profile file is checked after each step; every screen is kept as a screenshot.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/voice.sh"
binary=$1
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game="$work/game"
game_tree "$game"
# The levels of this run: the test's own sung script, as the tutorial and as a level.
rm -f "$game/res/lvl"
mkdir -p "$game/res/lvl"
cp "$here/levels/chant.tid" "$game/res/lvl/tuto.tid"
cp "$here/levels/chant.tid" "$game/res/lvl/chant.tid"
profile="$game/res/dat/userData.tid"

# The singer: held notes with quiet after them. The low and high notes set the range, the
# loud one the loudness; in the level a voice as loud as the low one stays below the loud
# wave's threshold.
low_hz=130
high_hz=520
voice_quiet "$work/q.wav" 1.5
voice_note "$work/low-note.wav" $low_hz 0.3 5
voice_note "$work/high-note.wav" $high_hz 0.3 5
voice_note "$work/loud-note.wav" 260 0.9 5
for v in low high loud; do
  voice_sequence "$work/$v.wav" "$work/$v-note.wav" "$work/q.wav"
done

start_pulse "$work/pulse"
start_xvfb
log="$ARTIFACTS/game.log"
start_game_in "$game" "$binary" "$log"
wait_for_line "$log" "*  The Singing Tides  *" 30

# --- What the screens must show ---------------------------------------------------------
sky="128 179 217"
parchment="242 221 173"

# The menu: sky at the top left, the sea along the bottom, the scroll with its lines.
menu_shown() {
  colour_near "$(region_colour "$1" 10 10 150 40)" "$sky" 20 &&
    ! colour_near "$(region_colour "$1" 0 752 1024 16)" "$sky" 30 &&
    [ "$(region_detail "$1" 60 250 560 300)" -ge 25 ]
}

# The tutorial: the god's parchment fills the top of the screen.
tutorial_shown() {
  ! colour_near "$(region_colour "$1" 100 40 800 150)" "$sky" 40 &&
    [ "$(region_detail "$1" 100 40 800 150)" -ge 10 ]
}

# A level: the sea's band, the orange boat somewhere on it, the HUD plaques in the corners.
level_shown() {
  local sea boat
  sea=$(region_colour "$1" 0 700 1024 60)
  colour_near "$sea" "41 140 179" 45 || return 1
  boat=$(convert "$1" -fill black -fuzz 12% +opaque 'rgb(204,145,38)' -fill white -opaque 'rgb(204,145,38)' \
    -format '%[fx:round(mean*1024*768)]' info:)
  [ "$boat" -ge 200 ] || return 1
  [ "$(region_detail "$1" 0 690 200 78)" -ge 15 ] && [ "$(region_detail "$1" 824 690 200 78)" -ge 15 ]
}

# The end scroll, at rest in the middle of the screen with its message, the text box gone.
end_scroll_shown() {
  colour_near "$(region_colour "$1" 400 320 224 40)" "$parchment" 35 &&
    [ "$(region_detail "$1" 300 300 424 160)" -ge 15 ] &&
    ! colour_near "$(region_colour "$1" 300 30 400 40)" "$parchment" 35
}

# next_page: a key for the level's text box, once it rests, until its text changes.
text_region=(20 30 980 110)
text_box_resting() {
  import -window root "$work/t1.png"
  colour_near "$(region_colour "$work/t1.png" 300 30 400 40)" "$parchment" 35 || return 1
  sleep 0.4
  import -window root "$work/t2.png"
  ! differs "$work/t1.png" "$work/t2.png" "${text_region[@]}"
}
next_page() {
  local tries
  wait_until "the text box coming to rest" 20 text_box_resting
  cp "$work/t2.png" "$work/page.png"
  for tries in 1 2 3 4 5; do
    xdotool keydown space
    sleep 0.3
    xdotool keyup space
    sleep 1
    import -window root "$work/t3.png"
    differs "$work/page.png" "$work/t3.png" "${text_region[@]}" &&
      colour_near "$(region_colour "$work/t3.png" 300 30 400 40)" "$parchment" 35 && return 0
  done
  fail "the text box did not turn its page (see $work/t3.png)"
}

# The god stands still while he listens and moves again once a measurement is over.
god_region=(200 300 600 300)
god_still() {
  import -window root "$work/a.png"
  sleep 0.4
  import -window root "$work/b.png"
  ! differs "$work/a.png" "$work/b.png" "${god_region[@]}"
}
god_moving() {
  ! god_still
}
wait_until() {
  local what=$1 deadline=$((SECONDS + $2))
  shift 2
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what did not happen in time"
    sleep 0.2
  done
}

# The name panel at the bottom right, with the typed name on it.
name_panel_shows() {
  colour_near "$(region_colour "$1" 690 645 280 20)" "$parchment" 35 &&
    [ "$(region_detail "$1" 760 670 150 50)" -ge 20 ]
}
name_panel_gone() {
  import -window root "$work/p.png"
  ! colour_near "$(region_colour "$work/p.png" 690 645 280 20)" "$parchment" 60
}
# text_changed REFERENCE: the text box's words differ from those of the reference shot.
text_changed() {
  import -window root "$work/c.png"
  differs "$1" "$work/c.png" "${text_region[@]}"
}

# measure FILE WHAT: the key that starts the measurement's wait; once the god stands still
# and listens, the voice; then the god moving again, the measurement over.
measure() {
  press space
  wait_until "the god listening for the $2 note" 40 god_still
  sing "$work/$1.wav"
  wait_until "the end of the $2 measurement" 40 god_moving
  wait "$SING_PID" 2>/dev/null || true
}

users() {
  profile_users "$profile" || fail "the profile file does not parse: $(cat "$profile")"
}

# --- The menu ----------------------------------------------------------------------------
wait_for_screen 01-menu 60 menu_shown
[ -z "$(users)" ] || fail "a new game starts with players"

# --- A new player ------------------------------------------------------------------------
press Return
wait_for_screen 02-tutorial 30 tutorial_shown
press space space space space space   # the god's first pages
press space                           # "Au fait, j'ai oublié de te donner un nom !"
sleep 1                               # the name panel rises
press $(name_keys "ana")
wait_for_screen 03-name 30 name_panel_shows
press Return
wait_until "the god's answer to the name" 30 text_changed "$ARTIFACTS/03-name.png"
press space                           # the panel goes away, then "Bien, voyons de quoi..."
wait_until "the name panel going away" 30 name_panel_gone
measure low "low"
screenshot 04-low-measured >/dev/null
press space                           # "Voyons ce que tu vaux dans les aigus..."
sleep 0.5
measure high "high"
press space                           # "Montres moi que tu as du coffre..."
sleep 0.5
measure loud "loud"
screenshot 05-measured >/dev/null
[ -z "$(users)" ] || fail "the player was stored before the tutorial ended"
press space                           # the last line, then the tutorial level

# --- The profile of the new player ---------------------------------------------------------
wait_for_screen 06-tutorial-level 30 level_shown
read -r name lowest highest loudest <<<"$(users)"
[ "$(users | wc -l)" -eq 1 ] || fail "expected one player: $(users)"
[ "$name" = "ana" ] || fail "the name typed on the French layout is '$name'"
expect_near() { # VALUE TARGET TOLERANCE WHAT
  [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ] || fail "$4 is $1, expected $2 ± $3"
}
expect_near "$lowest" "$(voice_bin $low_hz)" 3 "the lowest note"
expect_near "$highest" "$(voice_bin $high_hz)" 3 "the highest note"
awk -v l="$loudest" 'BEGIN { exit !(l > 0.35 && l <= 1.2) }' || fail "the loudest level is $loudest"
echo "new player: $name lowest $lowest highest $highest loudest $loudest"

# play_chant PREFIX: the test level, page, low note, loud note, end scroll, back to the menu.
play_chant() {
  next_page
  screenshot "$1-sing-low" >/dev/null
  sing "$work/low.wav"
  wait "$SING_PID" 2>/dev/null || true
  screenshot "$1-sing-loud" >/dev/null
  sing "$work/loud.wav"
  wait_for_screen "$1-end-scroll" 30 end_scroll_shown
  wait "$SING_PID" 2>/dev/null || true
  wait_for_screen "$1-menu" 30 menu_shown
}
play_chant 07
[ "$(users | wc -l)" -eq 1 ] || fail "the tutorial level changed the players: $(users)"

# --- Continuing with the stored player -------------------------------------------------------
sleep 1.5
press Down                            # "Continuer une partie", now that a player exists
press Return
sleep 1.5
screenshot 09-players >/dev/null
press Return                          # the one player
sleep 1.5
screenshot 10-levels >/dev/null
press Return                          # the first level listed
wait_for_screen 11-level 30 level_shown
play_chant 12
[ "$(users)" = "$name $lowest $highest $loudest" ] || fail "the player changed: $(users)"

# --- Quitting --------------------------------------------------------------------------------
# The menu comes back on the page it was left from, the level page.
sleep 1.5
press Up                              # from the first line to the last, "Menu principal"
press Return
sleep 1.5
screenshot 13-main-page >/dev/null
press Up                              # from "Nouveau joueur" to the last line, "Quitter"
press Return
wait_for_exit "$GAME_PID" 20
[ "$EXIT_CODE" -eq 0 ] || fail "the game quit with exit code $EXIT_CODE"
[ "$(users)" = "$name $lowest $highest $loudest" ] || fail "the player changed at exit: $(users)"
echo "game test passed"
