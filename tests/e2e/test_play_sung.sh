#!/usr/bin/env bash
# A level played with the voice: from the menu, a stored player and a small test level; a sung
# note through the WAV microphone raises a wave under its pitch and lifts the boat; the
# level's script ends the level, and the menu comes back and still answers the keys.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

# The game reads and writes everything below its working folder: a folder of its own, with the
# game's pictures, sounds and fonts, one level, and a player file that only this run touches.
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
level_tree "$work" tests/fixtures/play/sung_wave.tid
# Bins 40 to 160 span the view: bin 100 (293 Hz) aims at its middle.
store_player "$work/res/dat/userData.tid" marin 40 160 0.5
cp "$work/res/dat/userData.tid" "$work/profile-before.tid"

# The voice: quiet while the level settles, a held note with two softer overtones, quiet again.
hz=$(echo "100 * 48000 / 16384" | bc -l)
sox -q -n -r 48000 -c 1 -b 16 "$work/quiet.wav" trim 0 3
sox -q -r 48000 -c 3 -n -b 16 -c 1 "$work/note.wav" synth 9 sine "$hz" sine "$(echo "$hz * 2" | bc -l)" \
  sine "$(echo "$hz * 3" | bc -l)" remix 1v0.25,2v0.08,3v0.04 fade q 0.05 9 0.05
sox -q "$work/quiet.wav" "$work/note.wav" "$work/quiet.wav" "$work/voice.wav"

start_xvfb
log="$ARTIFACTS/play-sung.log"
(cd "$work" && TIDES_AUDIO=null TIDES_MIC_WAV="$work/voice.wav" exec "$binary") >"$log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
wait_for_line "$log" "*  The Singing Tides  *" 30
wait_for_window Torvex 30 >/dev/null

press() {
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped (see $log)"
  xdotool key "$1"
  sleep "${2:-0.3}"
}
# The menu takes no key in its first second; each chosen line acts half a second after the
# press, and each page takes about a second to slide in.
sleep 3
press Down
press Return 2              # "Continuer une partie"
press Return 2              # the player
press Return 1.2            # the level: the microphone starts hearing the WAV now
started=$SECONDS

# Sea and boat, as seen in one screenshot, below the text box's band (rows 268 on).
# colour_box SHOT GEOMETRY COLOUR: "width height x y" of the pixels of about that colour in the area.
colour_box() {
  convert "$1" -crop "$2" +repage -fuzz 7% -fill magenta -opaque "$3" -fill black +opaque magenta \
    -format '%@' info: 2>/dev/null | tr 'x+' '  '
}
# sea_top SHOT X: the first row from the top of the sea's fill colour around x.
sea_top() {
  colour_box "$1" "9x500+$(($2 - 4))+268" "rgb(41,140,178)" | awk '$2 > 0 { print $4 + 268 }'
}
# boat_top SHOT: the highest row of the boat's orange hull (tilted on a slope, its lowest row
# stays near the foot of the wave).
boat_top() {
  colour_box "$1" "1024x412+0+268" "rgb(204,145,38)" | awk '$2 > 0 { print $4 + 268 }'
}

sleep 1.5
calm=$(screenshot play-calm)
mid_calm=$(sea_top "$calm" 512); side_calm=$(sea_top "$calm" 150); boat_calm=$(boat_top "$calm")
echo "calm: sea top (rows from the top) $mid_calm in the middle, $side_calm at the side; boat top $boat_calm"
[ $((mid_calm - side_calm)) -le 30 ] && [ $((side_calm - mid_calm)) -le 30 ] ||
  fail "the calm sea is not level ($mid_calm / $side_calm, see $calm)"

# The note starts about 2.3 s after `started` (the level began 0.7 s before it); the wave lifts
# the boat, which then slides off its slope, and the level ends some 3 s after the wave got
# high. Shots while it rises: the one with the boat highest is kept. Then one of the end scroll.
wait_s=$((started + 2 - SECONDS))
[ "$wait_s" -gt 0 ] && sleep "$wait_s"
for i in $(seq 10); do
  screenshot "play-sung-$i" >/dev/null
  sleep 0.05
done
wait_s=$((started + 7 - SECONDS))
[ "$wait_s" -gt 0 ] && sleep "$wait_s"
screenshot play-end >/dev/null
best=""
best_boat=$boat_calm
for i in $(seq 10); do
  shot=$ARTIFACTS/play-sung-$i.png
  mid=$(sea_top "$shot" 512); left=$(sea_top "$shot" 150); right=$(sea_top "$shot" 900)
  boat=$(boat_top "$shot")
  echo "shot $i: sea top ${mid:-none} in the middle, ${left:-none} left, ${right:-none} right; boat top ${boat:-none}"
  [ -n "$mid" ] && [ -n "$left" ] && [ -n "$right" ] && [ -n "$boat" ] || continue
  if [ $((left - mid)) -ge 60 ] && [ $((right - mid)) -ge 60 ] && [ "$boat" -lt "$best_boat" ]; then
    best=$shot
    best_boat=$boat
  fi
done
[ -n "$best" ] || fail "no shot shows a wave raised under the sung pitch with the boat on it (see $ARTIFACTS/play-sung-*.png)"
[ $((boat_calm - best_boat)) -ge 60 ] || fail "the wave did not lift the boat ($boat_calm -> $best_boat, see $best)"
cp "$best" "$ARTIFACTS/play-raised.png"
raised=$ARTIFACTS/play-raised.png

# The HUD's plaques and tray stand at the bottom, drawn over the sea: in their areas most
# pixels are neither sky nor sea.
hud_pixels() {
  convert "$1" -crop "$2" +repage -fuzz 7% -fill black -opaque "rgb(128,178,217)" -opaque "rgb(41,140,178)" \
    -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:
}
for area in "140x60+16+692" "140x60+800+692" "200x30+420+700"; do
  [ "$(hud_pixels "$raised" "$area")" -ge 2000 ] || fail "no HUD at $area (see $raised)"
done

# The script ends the level: the scroll drops with its message, and 3 seconds later the menu
# returns, showing the level page it was left on.
wait_s=$((started + 16 - SECONDS))
[ "$wait_s" -gt 0 ] && sleep "$wait_s"
screenshot play-menu-again >/dev/null
kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped (see $log)"
# Back to the main page ("Menu principal" is the level page's last line), then "Quitter".
press Up
press Return 2
press Up
press Return 0.2
for _ in $(seq 50); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$GAME_PID" 2>/dev/null && fail "the menu did not come back after the level (see $ARTIFACTS/play-menu-again.png)"
code=0
wait "$GAME_PID" || code=$?
[ "$code" -eq 0 ] || fail "the game ended with code $code (see $log)"
cmp -s "$work/res/dat/userData.tid" "$work/profile-before.tid" || fail "playing a level changed the player file"
echo "sung play test passed"
