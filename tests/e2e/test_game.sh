#!/usr/bin/env bash
# The whole game as a new player meets it, through the real microphone path (a private
# PulseAudio server whose virtual source the test sings into, heard through PortAudio):
# the menu, "Nouveau joueur", the god's pages, the name typed, the
# three sung measurements, the tutorial level sung to its end, back to the menu, "Continuer
# une partie", the player, a level sung to its end, back to the menu, "Quitter" with exit
# code 0. The profile file is checked after each step; every screen is kept as a screenshot.
#
# Every wait is for something the game shows or prints, never for a time: the tutorial
# prints each step of its dialogue, the menu's pages are read from the screen once at rest,
# and the levels need no key, only the voice.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game="$work/game"
game_tree "$game"
# The levels of this run: the test's own sung level, as the tutorial and as a level.
rm -f "$game/res/lvl"
mkdir -p "$game/res/lvl"
cp "$here/levels/chant.tid" "$game/res/lvl/tuto.tid"
cp "$here/levels/chant.tid" "$game/res/lvl/chant.tid"
profile="$game/res/dat/userData.tid"

# The singer. The low and high notes set the range, the loud one the loudness; each is held
# for 5 s, then quiet, which ends the measurement. In a level the voice goes on singing a low
# and a loud note in turn until the level is over: the level wants a low wave, then a loud
# one, and the low voice (a third as loud) never raises a wave that high.
low_hz=130
high_hz=520
loud_hz=260
voice_quiet "$work/q.wav" 1.5
voice_note "$work/low-note.wav" $low_hz 0.3 5
voice_note "$work/high-note.wav" $high_hz 0.3 5
voice_note "$work/loud-note.wav" $loud_hz 0.9 5
for v in low high loud; do
  voice_sequence "$work/$v.wav" "$work/$v-note.wav" "$work/q.wav"
done
verse=("$work/low-note.wav" "$work/q.wav" "$work/loud-note.wav" "$work/q.wav")
song=()
for _ in $(seq 18); do song+=("${verse[@]}"); done
voice_sequence "$work/song.wav" "${song[@]}"

start_pulse "$work/pulse"
start_xvfb
log="$ARTIFACTS/game.log"
start_game_in "$game" "$binary" "$log"
wait_for_game_line "$log" "*  The Singing Tides  *" 60
started=$SECONDS

# --- What the screens must show ---------------------------------------------------------
sky="128 179 217"
parchment="242 221 173"

# The menu: sky at the top left, the sea along the bottom, the scroll at rest with the
# page's lines (see menu_page).
menu_shown() { # LINES BOTTOM FILE
  colour_near "$(region_colour "$3" 10 10 150 40)" "$sky" 20 &&
    ! colour_near "$(region_colour "$3" 0 752 1024 16)" "$sky" 30 &&
    menu_page "$1" "$2" "$3"
}
main_page() { menu_shown 4 470 "$1"; }
player_page() { menu_shown 2 309 "$1"; }
level_page() { menu_shown 4 395 "$1"; }

# The name panel at the bottom right, its parchment in place, the typed name on it.
name_panel_in() {
  colour_near "$(region_colour "$1" 690 645 280 20)" "$parchment" 35
}
name_panel_shows() {
  name_panel_in "$1" && [ "$(region_detail "$1" 760 670 150 50)" -ge 20 ]
}
name_panel_gone() {
  ! colour_near "$(region_colour "$1" 690 645 280 20)" "$parchment" 60
}

# A level: the sea's band (seen between the timer's plaque and the combo tray), the orange
# boat on it, the HUD (the combo tray's wood, the score plaque's slate), the text box's
# parchment at the top.
level_shown() {
  colour_near "$(region_colour "$1" 200 700 200 60)" "41 140 179" 45 &&
    play_screen_shown "$1" &&
    [ "$(count_pixels "$1" 1024x412+0+268 'abs(r-0.8)<0.1&&abs(g-0.57)<0.1&&abs(b-0.15)<0.1')" -ge 200 ] &&
    colour_near "$(region_colour "$1" 300 30 400 40)" "$parchment" 35
}

# The end scroll, at rest in the middle of the screen with its message, the text box gone.
end_scroll_shown() {
  colour_near "$(region_colour "$1" 400 320 224 40)" "$parchment" 35 &&
    [ "$(region_detail "$1" 300 300 424 160)" -ge 15 ] &&
    ! colour_near "$(region_colour "$1" 300 30 400 40)" "$parchment" 35
}

users() {
  profile_users "$profile" || fail "the profile file does not parse: $(cat "$profile")"
}

# step TEXT: waits for the tutorial to reach the script entry starting with TEXT.
step() {
  tutorial_step "$log" "$1"
}

# measure NAME ENTRY ANSWER: the god asks for the note (ENTRY), the test sings it; the
# measurement is over when the god answers (ANSWER).
measure() {
  step "$2"
  sing "$work/$1.wav"
  step "$3"
  wait "$SING_PID" 2>/dev/null || true
}

# play_chant PREFIX: the test level, sung to its end; the end scroll, then the menu.
play_chant() {
  wait_for_screen "$1-level" 120 level_shown
  sing "$work/song.wav"
  local singer=$SING_PID
  wait_for_screen "$1-end-scroll" 240 end_scroll_shown
  kill "$singer" 2>/dev/null || true
  wait "$singer" 2>/dev/null || true
}

# --- The menu ----------------------------------------------------------------------------
wait_for_screen 01-menu 120 main_page
[ -z "$(users)" ] || fail "a new game starts with players"

# --- A new player ------------------------------------------------------------------------
press Return                          # "Nouveau joueur"
wait_for_screen 02-tutorial 120 tutorial_shown
press space space space space space   # the god's first pages
step "Au fait, j'ai oubli"
press space
step "GET NAME"
wait_for_screen 03-name-panel 60 name_panel_in
# Typed while the panel rises or stands: the name entry reads them in order.
press a n a Return
step "Mmmh... Pourquoi pas"
wait_for_screen 04-name 60 name_panel_shows
press space                           # the panel goes away, then "Bien, voyons de quoi..."
step "Bien, voyons de quoi"
wait_for_screen 05-panel-gone 60 name_panel_gone
press space
measure low "GET LOWEST" "Eh, pas mal !"
screenshot 06-low-measured >/dev/null
press space
step "Voyons ce que tu vaux"
press space
measure high "GET HIGHEST" "Bien !"
press space
step "Montres moi"
press space
step "GET LOUDEST"
sing "$work/loud.wav"
wait_for_screen 07-measuring-loud 60 tutorial_shown
step "Eh bien, je vois"
wait "$SING_PID" 2>/dev/null || true
[ -z "$(users)" ] || fail "the player was stored before the tutorial ended"
press space                           # the last line, then the tutorial level
step "END"

# --- The profile of the new player ---------------------------------------------------------
play_chant 08
read -r name lowest highest loudest <<<"$(users)"
[ "$(users | wc -l)" -eq 1 ] || fail "expected one player: $(users)"
[ "$name" = "ana" ] || fail "the name typed is '$name'"
expect_near() { # VALUE TARGET TOLERANCE WHAT
  [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ] || fail "$4 is $1, expected $2 ± $3"
}
expect_near "$lowest" "$(voice_bin $low_hz)" 3 "the lowest note"
expect_near "$highest" "$(voice_bin $high_hz)" 3 "the highest note"
[[ $loudest =~ ^[0-9]+\.[0-9]{6}$ ]] || fail "the loudest level '$loudest' is not written with six decimals"
awk -v l="$loudest" 'BEGIN { exit !(l > 0.35 && l <= 1.2) }' || fail "the loudest level is $loudest"
echo "new player: $name lowest $lowest highest $highest loudest $loudest"
# Back from the tutorial level, the menu opens on the new player's level page: the main
# page would take the next key for "Nouveau joueur".
wait_for_screen 09-menu 120 level_page
[ "$(users | wc -l)" -eq 1 ] || fail "the tutorial level changed the players: $(users)"

# --- Continuing with the stored player -------------------------------------------------------
# Keys wait in the queue while a page slides in; the chosen line acts half a second after
# the press, and a key meanwhile would be lost, so each page is waited for.
press Down Down Return                # "Precedent": the player page, now that a player exists
wait_for_screen 10-players 60 player_page
press Return                          # the one player
wait_for_screen 11-levels 60 level_page
press Up Up Return                    # the page kept its line, "Precedent": up to the first level
play_chant 12
[ "$(users)" = "$name $lowest $highest $loudest" ] || fail "the player changed: $(users)"

# --- Quitting --------------------------------------------------------------------------------
# The menu comes back on the page it was left from, the level page.
wait_for_screen 13-levels-again 120 level_page
press Up Return                       # from the first line to the last, "Menu principal"
wait_for_screen 14-main-page 60 main_page
press Up Return                       # from "Nouveau joueur" to the last line, "Quitter"
wait_for_exit "$GAME_PID" 60
[ "$EXIT_CODE" -eq 0 ] || fail "the game quit with exit code $EXIT_CODE"
[ "$(users)" = "$name $lowest $highest $loudest" ] || fail "the player changed at exit: $(users)"
echo "game test passed in $((SECONDS - started)) s"
