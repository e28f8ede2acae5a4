#!/usr/bin/env bash
# The game on a desktop's screen of 1920x1080 with a window manager. `--window` opens a
# 1024x768 window that the window manager frames, and Alt+F4 closes it. Full screen keeps the
# desktop's own size and draws the 4:3 picture in its middle between black bars; Alt+F4 ends
# it too, although the full-screen game holds the keyboard and the window manager never sees
# the keys. The display setting chooses between the two, the command line wins over it for a
# run, and a broken settings file gives a message and the defaults.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
export TIDES_AUDIO=null

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
game_tree "$work/game"
settings="$XDG_CONFIG_HOME/singing-tides/settings.conf"
mkdir -p "$(dirname "$settings")"

E2E_SCREEN=1920x1080 start_xvfb
start_window_manager

# run NAME ARGS...: the game in its tree, until it has opened its video mode; LOG is its console.
run() {
  local name=$1
  shift
  LOG="$ARTIFACTS/desktop-$name.log"
  (cd "$work/game" && exec "$binary" "$@") >"$LOG" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
  wait_for_game_line "$LOG" "Video: " 60
}

# alt_f4 WHAT: Alt+F4 ends the game, with exit code 0.
alt_f4() {
  xdotool key alt+F4
  wait_for_exit "$GAME_PID" 15
  [ "$EXIT_CODE" -eq 0 ] || fail "$1: Alt+F4 ended the game with exit code $EXIT_CODE (see $LOG)"
  echo "$1: Alt+F4 ended the game"
}

# letterboxed FILE: black bars left and right of the picture (1440x1080 from x 240), whose
# sky is drawn to its edges.
letterboxed() {
  colour_near "$(region_colour "$1" 0 0 236 1080)" "0 0 0" 2 &&
    colour_near "$(region_colour "$1" 1684 0 236 1080)" "0 0 0" 2 &&
    colour_near "$(region_colour "$1" 244 10 40 40)" "128 179 217" 30 &&
    colour_near "$(region_colour "$1" 1636 300 40 40)" "128 179 217" 30
}

# --- A window, framed by the window manager; Alt+F4 reaches the window manager ----------------
run window --window
wait_for_game_line "$LOG" "Video: a window of 1024x768." 5
for _ in $(seq 100); do
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = Torvex ] && break
  sleep 0.1
done
read -r _ _ _ _ width height _ <<<"$(wmctrl -lG | grep Torvex)" || fail "the window manager does not list the game's window"
[ "${width}x${height}" = 1024x768 ] || fail "the window is ${width}x${height}"
id=$(xdotool search --limit 1 --name Torvex)
parent=$(xwininfo -tree -id "$id" | awk '/Parent window id/ {print $4}')
root=$(xwininfo -root | awk '/Window id/ {print $4}')
[ "$parent" != "$root" ] || fail "the game's window has no frame"
xwininfo -id "$id" | grep -q "Override Redirect State: no" || fail "the window is kept from the window manager"
[ "$(xdotool getactivewindow getwindowname)" = Torvex ] || fail "the game's window never got the focus"
alt_f4 "the window"

# --- Full screen: the desktop's size, the picture in the middle; Alt+F4 reaches the game --------
printf 'display=window\n' >"$settings"
run fullscreen --fullscreen
wait_for_game_line "$LOG" "Video: full screen at 1920x1080." 5
wait_for_screen desktop-fullscreen 60 letterboxed
alt_f4 "full screen"
[ "$(cat "$settings")" = display=window ] || fail "the run's --fullscreen was stored: $(cat "$settings")"

# --- The setting alone chooses ---------------------------------------------------------------
run setting
wait_for_game_line "$LOG" "Video: a window of 1024x768." 5
stop_game

# --- A broken settings file: a message, and the defaults -------------------------------------
printf 'display=window\nthe window, please\n' >"$settings"
run broken
wait_for_game_line "$LOG" "The settings file $settings could not be read (line 2 is not \"key=value\"); using the default settings." 5
wait_for_game_line "$LOG" "Video: full screen at 1920x1080." 5
stop_game
echo "desktop window test passed"
