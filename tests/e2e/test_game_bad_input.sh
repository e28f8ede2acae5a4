#!/usr/bin/env bash
# The real program with bad data beside it: each broken level of the fixtures chosen from the
# menu in turn, with a cut HUD and sound-pool file, a missing font, menu images that are
# not RGBA, missing or empty; then a player file that does not parse and
# one that is empty. Each time the game says what is wrong on the console and keeps drawing,
# and the player file is never changed.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
bad="$E2E_REPO/tests/fixtures/bad"
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
export TIDES_AUDIO=null
start_xvfb

sky="128 179 217"
# The menu: sky at the top left, the scroll at rest with the page's lines (see menu_page).
main_page() { colour_near "$(region_colour "$1" 10 10 150 40)" "$sky" 20 && menu_page 4 470 "$1"; }
player_page() { menu_page 2 309 "$1"; }
# One level listed, then "Precedent" and "Menu principal" (a level without a name has an
# empty line, so the lines are not counted).
level_page() { menu_page "" 355 "$1"; }
# The credits: the scroll at rest with centred rows, not a menu's lines from the left.
credits_shown() { menu_at_rest "$1" && [ "$(menu_left "$1")" -gt 360 ]; }

# bad_tree DIR LEVEL: a game folder with LEVEL as its only level and its data spoilt as said
# above, and one stored player.
bad_tree() {
  local dir=$1
  game_tree "$dir"
  cp "$bad/hud-corrupt.tid" "$dir/res/dat/hud.tid"
  cp "$bad/soundPools-corrupt.tid" "$dir/res/dat/soundPools.tid"
  rm -f "$dir/res/lvl" "$dir/res/fonts" "$dir/res/img"
  mkdir -p "$dir/res/lvl" "$dir/res/fonts"
  cp "$2" "$dir/res/lvl/"
  cp -L "$E2E_REPO"/res/fonts/* "$dir/res/fonts/"
  rm -f "$dir/res/fonts/BUDHAND2.TTF"
  cp -rL "$E2E_REPO/res/img" "$dir/res/img"
  cp "$bad/not-rgba-gray.png" "$dir/res/img/bg/island.png"
  rm -f "$dir/res/img/bg/cloud01.png"
  cp "$bad/empty.png" "$dir/res/img/bg/sun.png"
  printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<tides>\n  <userData>\n    <user name="ana" lowest="44" highest="177" loudest="0.500000"/>\n  </userData>\n</tides>\n' \
    >"$dir/res/dat/userData.tid"
}

no_fault() { # LOG WHAT
  ! LC_ALL=C grep -qE 'AddressSanitizer|runtime error|Segmentation|Aborted' "$1" || fail "$2: see $1"
}

hud_message="The display layout ./res/dat/hud.tid could not be read"
for level in "$bad"/level-*.tid; do
  round=$(basename "$level" .tid)
  game="$work/$round"
  bad_tree "$game" "$level"
  cp "$game/res/dat/userData.tid" "$work/userData.before"
  log="$ARTIFACTS/bad-input-$round.log"
  start_game_in "$game" "$binary" "$log"
  wait_for_game_line "$log" "*  The Singing Tides  *" 60
  wait_for_screen "bad-input-$round-menu" 120 main_page
  press Down Return                   # "Continuer une partie"
  wait_for_screen "bad-input-$round-players" 60 player_page
  press Return                        # the player
  wait_for_screen "bad-input-$round-levels" 60 level_page
  # Every screen that shows the text box reads the layout: one more reading is the level's.
  layouts=$(count_lines "$log" "$hud_message")
  press Return                        # the level
  deadline=$((SECONDS + 120))
  until [ "$(count_lines "$log" "$hud_message")" -gt "$layouts" ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "$round: the game stopped (see $log)"
    [ $SECONDS -lt $deadline ] || fail "$round: the level did not start (see $log)"
    sleep 0.2
  done
  # The level goes on: frame after frame is drawn.
  wait_for_frames "bad-input-$round-level" 5 120
  no_fault "$log" "$round"
  cmp -s "$game/res/dat/userData.tid" "$work/userData.before" || fail "$round: the player file changed"
  echo "$round played: $(wc -l <"$log") console lines"
  stop_game
done

# What the spoilt data said, in the rounds' consoles.
expect_said() { # TEXT WHAT
  LC_ALL=C grep -qF -- "$1" "$ARTIFACTS"/bad-input-level-*.log || fail "nothing said about $2"
}
expect_said "$hud_message" "the cut HUD file"
expect_said "The essence sound pools" "the cut sound-pool file"
expect_said "BUDHAND2.TTF" "the missing font"
expect_said "cloud01.png" "the missing menu image"
expect_said "sun.png" "the empty menu image"
expect_said "no/such/picture.png" "the level's missing image"
expect_said "No bitmap \"" "the level's unknown bitmap"
expect_said "n'existe pas" "the trigger chain's missing trigger"

# A player file that does not parse, or is empty: the menu says so, offers no player, and the
# file is left exactly as it was when the game quits.
for fixture in userData-corrupt.tid userData-empty.tid; do
  game="$work/profile-$fixture"
  game_tree "$game"
  cp "$bad/$fixture" "$game/res/dat/userData.tid"
  log="$ARTIFACTS/bad-profile-$fixture.log"
  start_game_in "$game" "$binary" "$log"
  wait_for_game_line "$log" "*  The Singing Tides  *" 60
  wait_for_screen "bad-profile-$fixture" 120 main_page
  wait_for_game_line "$log" "The player file ./res/dat/userData.tid could not be read" 60
  press Down Return                   # "Continuer une partie" is greyed out: "Credits" ...
  wait_for_screen "bad-profile-$fixture-credits" 60 credits_shown
  press space                         # ... and back
  wait_for_screen "bad-profile-$fixture-back" 60 main_page
  press Down Return                   # from "Credits" to "Quitter"
  wait_for_exit "$GAME_PID" 60
  [ "$EXIT_CODE" -eq 0 ] || fail "$fixture: exit code $EXIT_CODE"
  no_fault "$log" "$fixture"
  cmp -s "$game/res/dat/userData.tid" "$bad/$fixture" || fail "$fixture: the player file was changed"
  echo "$fixture: reported, kept, quit with 0"
done
# No display: the game says it cannot start and ends with 1, instead of falling back to a
# text-terminal driver that takes over the console and runs with no window until killed.
log="$ARTIFACTS/bad-input-no-display.log"
(cd "$work" && exec env -u DISPLAY -u SDL_VIDEODRIVER "$binary") </dev/null >"$log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
wait_for_exit "$GAME_PID" 60
[ "$EXIT_CODE" -eq 1 ] || fail "no display: exit code $EXIT_CODE (see $log)"
grep -q "^Failed to initialize SDL. Error" "$log" || fail "no display: no message (see $log)"
! LC_ALL=C grep -q $'\x1b' "$log" || fail "no display: escape codes on the console (see $log)"
echo "no display: $(grep '^Failed' "$log")"
echo "bad input test passed"
