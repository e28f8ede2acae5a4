#!/usr/bin/env bash
# The menu's player file: a missing one is created empty as the game starts, so the next new
# player has somewhere to be stored; one that does not parse is left exactly as it is.
source "$(dirname "$0")/lib.sh"
binary=$1
export TIDES_AUDIO=${TIDES_AUDIO:-null}
root=$PWD
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT

# A resource tree of our own, the shipped files borrowed, without any player file.
mkdir -p "$work/res/dat"
for d in img snd fonts lvl; do ln -s "$root/res/$d" "$work/res/$d"; done
for f in hud.tid soundPools.tid; do ln -s "$root/res/dat/$f" "$work/res/dat/$f"; done
players="$work/res/dat/userData.tid"

start_xvfb
# run_menu NAME: starts the game in the work folder until its menu has read the player file.
run_menu() {
  local log="$ARTIFACTS/profile-$1.log"
  (cd "$work" && exec "$binary") >"$log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
  wait_for_line "$log" "*  The Singing Tides  *" 30
  LOG=$log
}

run_menu missing
wait_for_line "$LOG" "Created an empty player file ./res/dat/userData.tid." 30
[ -f "$players" ] || fail "no player file was made"
grep -q "<userData" "$players" || fail "the new player file has no player list: $(cat "$players")"
grep -q "<user " "$players" && fail "the new player file is not empty"
stop_game

printf '<tides><userData><user name="Kept" lowest="1"' >"$players"
cp "$players" "$work/broken.tid"
run_menu broken
wait_for_line "$LOG" "could not be read" 30
sleep 1
cmp -s "$players" "$work/broken.tid" || fail "the unreadable player file was changed"
stop_game

# A player file that is a symbolic link is read through it and stays a link; one that leads to
# no file is said so, and nothing is made at its end.
rm -f "$players"
mkdir -p "$work/shared"
printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<tides>\n  <userData>\n    <user name="partage" lowest="44" highest="177" loudest="0.500000"/>\n  </userData>\n</tides>\n' \
  >"$work/shared/userData.tid"
cp "$work/shared/userData.tid" "$work/shared.before"
ln -s "$work/shared/userData.tid" "$players"
run_menu linked
wait_for_window Torvex 30 >/dev/null
sleep 2  # the menu reads the player file as it is built
stop_game
grep -q "could not\|Created" "$LOG" && fail "the linked player file was not read as it is: $(cat "$LOG")"
[ -L "$players" ] || fail "the linked player file is no longer a link"
cmp -s "$work/shared/userData.tid" "$work/shared.before" || fail "the linked player file changed"

rm -f "$players"
ln -s "$work/shared/gone.tid" "$players"
run_menu dangling
wait_for_line "$LOG" "Could not create the player file ./res/dat/userData.tid: it is a symbolic link to no file." 30
stop_game
[ -L "$players" ] && [ ! -e "$work/shared/gone.tid" ] || fail "something was made at the dangling link's end"
echo "profile file test passed"
