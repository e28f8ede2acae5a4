#!/usr/bin/env bash
# The player file survives the writer being killed at any moment of appending a player:
# at each step of the write (a preloaded library kills the game's writer there), and at
# random moments of a long run of appends. The old file stays whole, or the new one is.
source "$(dirname "$0")/lib.sh"
tests_dir="$(dirname "$1")/tests"
writer="$tests_dir/profile_writer"
shim="$tests_dir/libkill_shim.so"
[ -x "$writer" ] || fail "no profile writer beside $1"
[ -f "$shim" ] || fail "no kill library beside $1"

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
file="$work/res/dat/userData.tid"

# A file with two players stored, as the game wrote it.
fresh_file() {
  rm -rf "$work/res"
  mkdir -p "$work/res/dat"
  printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<tides>\n  <userData/>\n</tides>\n' >"$file"
  (cd "$work" && "$writer" 2 1 >/dev/null) || fail "the writer could not store the first players"
  [ "$(profile_users "$file" | wc -l)" -eq 2 ] || fail "the first players were not stored"
  cp "$file" "$work/before.tid"
}

# run_killed MOMENT: the writer appends one player and is killed at MOMENT.
run_killed() {
  local code=0
  (cd "$work" && TIDES_KILL_AT=$1 LD_PRELOAD="$shim" exec "$writer" 1 3) >"$work/out.log" 2>&1 || code=$?
  [ "$code" -eq 137 ] || fail "at '$1' the writer was not killed (exit $code): $(cat "$work/out.log")"
}

for moment in open write fsync rename; do
  fresh_file
  run_killed "$moment"
  cmp -s "$file" "$work/before.tid" || fail "killed at '$moment': the player file changed"
  # What is left behind does not stop the next player from being stored.
  (cd "$work" && "$writer" 1 3 >/dev/null) || fail "after a kill at '$moment' the writer failed"
  [ "$(profile_users "$file" | cut -d' ' -f1 | tr '\n' ' ')" = "joueur1 joueur2 joueur3 " ] ||
    fail "after a kill at '$moment' the next player was not stored whole"
  echo "killed at '$moment': the old file is whole"
done

fresh_file
run_killed renamed
[ "$(profile_users "$file" | wc -l)" -eq 3 ] || fail "killed after the rename: the new file is not whole"
echo "killed after the rename: the new file is whole"

# Killed at random moments of a run of appends: every time, the file parses and holds the
# players stored so far, each whole, in order.
fresh_file
stored=2
for round in $(seq 25); do
  (cd "$work" && exec "$writer" 1000 $((stored + 1))) >"$work/out.log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
  sleep "0.$((RANDOM % 30 + 1))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  users=$(profile_users "$file") || fail "round $round: the player file does not parse"
  count=$(echo "$users" | wc -l)
  [ "$count" -ge "$stored" ] || fail "round $round: players were lost ($count < $stored)"
  expected=$(seq -f 'joueur%g' 1 "$count" | tr '\n' ' ')
  [ "$(echo "$users" | cut -d' ' -f1 | tr '\n' ' ')" = "$expected" ] ||
    fail "round $round: the players are not those stored, in order"
  echo "$users" | awk 'NF != 4 { exit 1 }' || fail "round $round: a player is not whole"
  stored=$count
done
echo "random kills: $stored players stored, none lost"
# Three writers at once, as three games ending their tutorials together: every player of
# each is stored, once.
fresh_file
pids=()
for first in 101 201 301; do
  (cd "$work" && exec "$writer" 20 "$first") >"$work/out-$first.log" 2>&1 &
  pids+=("$!")
  E2E_PIDS+=("$!")
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "a writer running beside others failed: $(cat "$work"/out-*.log)"
done
users=$(profile_users "$file") || fail "after three writers at once the player file does not parse"
expected=$( (seq -f 'joueur%g' 1 2; seq -f 'joueur%g' 101 120; seq -f 'joueur%g' 201 220;
  seq -f 'joueur%g' 301 320) | sort | tr '\n' ' ')
[ "$(echo "$users" | cut -d' ' -f1 | sort | tr '\n' ' ')" = "$expected" ] ||
  fail "three writers at once: $(echo "$users" | wc -l) players stored of 62"
ls "$work/res/dat" | grep -q '\.tmp$' && fail "temporary files were left: $(ls "$work/res/dat")"
echo "three writers at once: 62 players stored, none lost"
echo "profile kill test passed"
