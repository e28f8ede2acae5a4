#!/usr/bin/env bash
# The program prints its banner, opens its 1024x768 window and keeps running its loop.
source "$(dirname "$0")/lib.sh"
binary=$1
export TIDES_AUDIO=${TIDES_AUDIO:-null}
start_xvfb
log="$ARTIFACTS/window.log"
start_game "$binary" "$log"
wait_for_line "$log" "*  The Singing Tides  *" 30
size=$(timeout 30 bash -c "$(declare -f fail wait_for_window game_window_size); game_window_size Torvex") || fail "no window named Torvex"
[ "$size" = "1024x768" ] || fail "window is $size"
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped by itself"
shot=$(screenshot window)
[ "$(identify -format '%wx%h' "$shot")" = "1024x768" ] || fail "screenshot size"
expected=$'***********************\n*  The Singing Tides  *\n***********************'
[ "$(head -n 3 "$log")" = "$expected" ] || fail "banner differs: $(head -n 3 "$log")"
echo "window test passed"
