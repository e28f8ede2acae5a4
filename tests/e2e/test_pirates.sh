#!/usr/bin/env bash
# A level with a pirate galleon beside the boat and an essence touching the boat, against the
# same level with neither: the galleon (with its crew and cloud) is on screen, and the ear
# catches the essence and hands it to the combo bar at the bottom of the screen. The early
# screenshots show the catch.
source "$(dirname "$0")/lib.sh"
binary=$1
export TIDES_AUDIO=${TIDES_AUDIO:-null}
root=$PWD
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT

mkdir -p "$work/res/dat" "$work/res/lvl"
for d in img snd fonts; do ln -s "$root/res/$d" "$work/res/$d"; done
for f in hud.tid soundPools.tid; do ln -s "$root/res/dat/$f" "$work/res/dat/$f"; done
cat >"$work/res/dat/userData.tid" <<'XML'
<?xml version="1.0" encoding="ISO-8859-1"?>
<tides><userData><user name="Mousse" lowest="20" highest="400" loudest="0.8"/></userData></tides>
XML

# write_level ACTORS: the test level with the given actors.
write_level() {
  cat >"$work/res/lvl/pirate.tid" <<XML
<?xml version="1.0" encoding="ISO-8859-1"?>
<tides>
  <level name="Galion" description="" width="2048" height="768" timer="0">
    <sky><fillColor red="0.5" green="0.7" blue="0.85"/></sky>
    <sea height="190" waveAmplitude="0" waveSpeed="0"/>
    <heroBoat x="300" y="200"/>
    <actors>
      $1
    </actors>
  </level>
</tides>
XML
}

start_xvfb

# play NAME: from the menu into the level; screenshots NAME-early-1..4 (the catch, for the eye)
# and NAME-late (checked below).
play() {
  local log="$ARTIFACTS/pirates-$1.log"
  (cd "$work" && exec "$binary") >"$log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
  wait_for_line "$log" "*  The Singing Tides  *" 30
  sleep 4
  for key in Down Return Return; do
    xdotool key "$key"
    sleep 2
  done
  xdotool key Return
  sleep 0.6
  for n in 1 2 3 4; do
    screenshot "pirates-$1-early-$n" >/dev/null
    sleep 0.25
  done
  sleep 3
  screenshot "pirates-$1-late" >/dev/null
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped during $1: $(tail -n 5 "$log")"
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
}

# The essence lies across the top of the boat's outline, so that the outlines cross at once.
write_level '<pirate x="650" y="200"><floatMovement/></pirate>
      <essence x="330" y="330" type="water"/>'
play with
write_level ''
play without

differing() {
  # compare exits with 1 when the pictures differ, which is what is measured here.
  { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 || true; } | awk '{print int($1)}'
}
a="$ARTIFACTS/pirates-with-late.png"
b="$ARTIFACTS/pirates-without-late.png"
galleon=$(differing "$a" "$b")
[ "$galleon" -gt 20000 ] || fail "the galleon, its crew and cloud do not show: only $galleon pixels differ"

# The combo bar sits at the bottom of the screen: only the ear hands essences to it.
crop() { convert "$1" -crop 260x90+400+650 +repage "$2"; }
crop "$a" "$work/with.png"
crop "$b" "$work/without.png"
bar=$(differing "$work/with.png" "$work/without.png")
[ "$bar" -gt 500 ] || fail "no essence reached the combo bar: only $bar pixels changed there"
echo "pirates test passed ($galleon pixels of galleon, $bar of combo bar)"
