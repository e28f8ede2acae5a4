#!/usr/bin/env bash
# Playing level after level does not make the game grow: ten levels in a row (each a new
# play screen, played for three seconds, ended, left and freed) end within 10 % of the
# resident memory after the first; and under LeakSanitizer, four levels leak no more than
# one, so nothing is lost per level played.
source "$(dirname "$0")/lib.sh"
probe="$(cd "$(dirname "$1")" && pwd)/tests/level_cycle"
[ -x "$probe" ] || fail "no level cycle probe beside $1"
asan_probe="$E2E_REPO/${TIDES_ASAN_BUILD:-build-asan}/tests/level_cycle"

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game="$work/game"
game_tree "$game"
levels=()
for f in "$game"/res/lvl/*.tid; do
  levels+=("./res/lvl/$(basename "$f")")
done
[ ${#levels[@]} -gt 0 ] || fail "no levels in res/lvl"
export TIDES_AUDIO=null
start_xvfb

log="$ARTIFACTS/memory-rss.log"
(cd "$game" && timeout 300 "$probe" 10 90 "${levels[@]}") >"$log" 2>&1 || fail "the level cycle failed (see $log)"
first=$(awk '$1 == "level" && $2 == 1 { print $4 }' "$log")
tenth=$(awk '$1 == "level" && $2 == 10 { print $4 }' "$log")
[ -n "$first" ] && [ -n "$tenth" ] || fail "the level cycle did not report ten levels (see $log)"
awk '$1 == "level" { printf "after level %d: %d KiB resident, %d KiB of heap in use\n", $2, $4, $NF }' "$log"
[ "$tenth" -le $((first * 110 / 100)) ] || fail "memory grew by more than 10 % over ten levels (see $log)"

# leaked_bytes LEVELS: what LeakSanitizer finds unreachable at exit after LEVELS levels.
leaked_bytes() {
  local out="$ARTIFACTS/memory-leaks-$1.log"
  (cd "$game" && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=1 timeout 300 "$asan_probe" "$1" 45 "${levels[@]}") \
    >"$out" 2>&1 || true
  grep -q '^done rss' "$out" || fail "the ASan level cycle did not finish (see $out)"
  awk '/SUMMARY: AddressSanitizer: [0-9]+ byte\(s\) leaked/ { n = $3 } END { print n + 0 }' "$out"
}
if [ -x "$asan_probe" ]; then
  one=$(leaked_bytes 1)
  four=$(leaked_bytes 4)
  echo "leaked at exit: $one bytes after one level, $four bytes after four"
  # A few bytes of slack for what the libraries leak once, at their own pace.
  [ "$four" -le $((one + 256)) ] ||
    fail "every level played leaks about $(((four - one) / 3)) bytes (see $ARTIFACTS/memory-leaks-4.log)"
else
  echo "no ASan build at $asan_probe: the leak half is left out"
fi
echo "memory test passed"
