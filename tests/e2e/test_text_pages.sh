#!/usr/bin/env bash
# A key tapped faster than a frame turns a level's text page: three taps, each pressed and
# released at once (both reach the game within one frame), show the second page, the third,
# and end the level (the text box goes).
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
level_tree "$work/game" tests/e2e/levels/pages.tid
start_xvfb
open_first_level "$work/game" "$binary" "" "$ARTIFACTS/pages.log" pages-level

# still_text NAME: screenshots until the text box's words stand still (the page at rest).
still_text() {
  local _
  for _ in $(seq 50); do
    sleep 0.5
    screenshot "$1" >/dev/null
    screenshot "$1-again" >/dev/null
    differs "$ARTIFACTS/$1.png" "$ARTIFACTS/$1-again.png" 30 30 900 80 || return 0
  done
  fail "the text box never stood still (see $ARTIFACTS/$1.png)"
}

for tap in 1 2 3; do
  still_text "pages-$tap-before"
  xdotool key --delay 0 space
  sleep 1
  screenshot "pages-$tap-after" >/dev/null
  differs "$ARTIFACTS/pages-$tap-before.png" "$ARTIFACTS/pages-$tap-after.png" 30 30 900 80 ||
    fail "tap $tap did not turn the page (see $ARTIFACTS/pages-$tap-after.png)"
done
echo "text pages test passed"
