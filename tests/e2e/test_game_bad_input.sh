#!/usr/bin/env bash
# The real program with bad data beside it: each broken level of the fixtures chosen from the
# menu in turn, with a cut HUD and sound-pool file, a missing font, menu images that are
# not RGBA, missing or empty; then levels made here to exhaust the game (an entity bomb,
# objects nested a hundred thousand deep, a name of millions of characters, a long chain of
# triggers, a hundred pirate ships) beside a player of such a name, an image and a sound that
# are named pipes, a gigapixel image header and an hour-long sound; then a player file that
# does not parse and one that is empty. Each time the game says what is wrong on the console
# and keeps drawing, and the player file is never changed.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
bad="$E2E_REPO/tests/fixtures/bad"
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
export TIDES_AUDIO=null
start_xvfb

sky="128 179 217"
# The menu: sky at the top left, the scroll at rest with the page's lines (see menu_page).
main_page() { colour_near "$(region_colour "$1" 10 10 150 40)" "$sky" 20 && menu_page 5 470 "$1"; }
player_page() { menu_page 3 349 "$1"; }
# One level listed, then "Precedent" and "Menu principal" (a level without a name has an
# empty line, so the lines are not counted).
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

# hostile_levels DIR: the levels made to exhaust the reader and the game, written into DIR.
hostile_levels() {
  python3 - "$1" <<'PY'
import sys
out = sys.argv[1]
def level(name, title, inside, dtd=""):
    with open(f"{out}/{name}.tid", "w", encoding="latin-1") as f:
        f.write('<?xml version="1.0" encoding="ISO-8859-1"?>\n' + dtd + '<tides><level name="' + title +
                '" width="4096" height="768" timer="60000"><sea height="200" waveAmplitude="5" waveSpeed="0.03"/>' +
                '<heroBoat x="300" y="250"/>' + inside + '</level></tides>\n')
# 100 KB that expand to 900 million characters, within the count of expansions allowed.
bomb = '<!DOCTYPE tides [<!ENTITY a0 "' + 'x' * 100000 + '"><!ENTITY a1 "' + '&a0;' * 100 + '">]>\n'
level("hostile-entities", "&a1;" * 90, "", bomb)
level("hostile-nesting", "Abysse", "<background>" + '<gameObject x="1" y="1">' * 100000 +
      "</gameObject>" * 100000 + "</background>")
level("hostile-long-name", "Mar\xe9e " * 500000, "")
chain = "".join(f'<trigger type="SpawnEssenceTrigger" id="t{i}" nextTriggerId="t{i+1}"' +
                (' autoTrigger="true"' if i == 0 else '') + f'><property name="type" value="water"/>' +
                f'<property name="xPos" value="{400 + 10 * i}"/><property name="yPos" value="300"/></trigger>'
                for i in range(300))
level("hostile-chain", "Cha\xeene", "<triggers>" + chain + '<trigger id="t300" type="TidalTrigger"/></triggers>')
level("hostile-pirates", "Flotte", "<actors>" + "".join(
    f'<pirate x="{400 + 30 * i}" y="190"><floatMovement weight="0.3" volume="0.5" floatDepth="10" '
    'maxDepth="30" maxAngle="70"/></pirate>' for i in range(100)) + "</actors>")
PY
}

# hostile_tree DIR LEVEL: a bad tree with files made to hold the game up or fill its memory:
# a menu image and a menu sound that are named pipes, a menu image whose header claims
# 16000 x 16000 pixels, an hour of sea sound, and a player whose name has millions of letters.
hostile_tree() {
  bad_tree "$1" "$2"
  rm -f "$1/res/img/bg/cloud01.png" "$1/res/snd"
  mkfifo "$1/res/img/bg/cloud01.png"
  python3 -c 'import struct,sys,zlib; h=struct.pack(">IIBBBBB",16000,16000,8,6,0,0,0); c=lambda t,d: struct.pack(">I",len(d))+t+d+struct.pack(">I",zlib.crc32(t+d)); open(sys.argv[1],"wb").write(b"\x89PNG\r\n\x1a\n"+c(b"IHDR",h)+c(b"IEND",b""))' \
    "$1/res/img/bg/island.png"
  cp -rL "$E2E_REPO/res/snd" "$1/res/snd"
  sox -n -r 48000 -c 2 -t flac "$1/res/snd/sea/sea.wav" trim 0 3600
  rm -f "$1/res/snd/menu/menu_pop.wav"
  mkfifo "$1/res/snd/menu/menu_pop.wav"
  python3 -c 'import sys; open(sys.argv[1],"w").write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tides>\n  <userData>\n    <user name=\"" + "ana " * 750000 + "\" lowest=\"44\" highest=\"177\" loudest=\"0.500000\"/>\n  </userData>\n</tides>\n")' \
    "$1/res/dat/userData.tid"
}

hud_message="The display layout ./res/dat/hud.tid could not be read"
mkdir -p "$work/hostile"
hostile_levels "$work/hostile"
for level in "$bad"/level-*.tid "$work"/hostile/*.tid; do
  round=$(basename "$level" .tid)
  game="$work/$round"
  case "$round" in
    hostile-*) hostile_tree "$game" "$level" ;;
    *) bad_tree "$game" "$level" ;;
  esac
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
expect_said() { # TEXT WHAT [ROUNDS]
  LC_ALL=C grep -qF -- "$1" "$ARTIFACTS"/bad-input-${3:-level-}*.log || fail "nothing said about $2"
}
expect_said "$hud_message" "the cut HUD file"
expect_said "The essence sound pools" "the cut sound-pool file"
expect_said "BUDHAND2.TTF" "the missing font"
expect_said "cloud01.png" "the missing menu image"
expect_said "sun.png" "the empty menu image"
expect_said "no/such/picture.png" "the level's missing image"
expect_said "No bitmap \"" "the level's unknown bitmap"
expect_said "n'existe pas" "the trigger chain's missing trigger"
expect_said "reading it takes more than the 128.0 MB" "the entity bomb" hostile-entities
expect_said "its elements nest deeper than 100" "the nested objects" hostile-nesting
expect_said "characters: only its first 4096 are drawn" "the long names" hostile-long-name
expect_said "cloud01.png\": a named pipe, not a regular file" "the image that is a pipe" hostile-
expect_said "menu_pop.wav\" is a named pipe" "the sound that is a pipe" hostile-
expect_said "island.png\": its header states 16000 x 16000 pixels" "the gigapixel image" hostile-
expect_said "sea.wav\" is longer than the game plays" "the hour of sea" hostile-
! LC_ALL=C grep -qF "Trigger chain cut" "$ARTIFACTS/bad-input-hostile-chain.log" ||
  fail "the chain of 300 triggers was cut as a loop"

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
  press Down Down Return              # from "Credits" past "Options" to "Quitter"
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
