# Shared helpers for the end-to-end tests: a private X server, the real program,
# screenshots. Everything started here is stopped by PID on exit, nothing else.
set -euo pipefail

E2E_PIDS=()
ARTIFACTS=${TIDES_ARTIFACTS:-$PWD/build/e2e-artifacts}
mkdir -p "$ARTIFACTS"

# The game turns SIGTERM into a quit event that its screens drop, so whatever has not
# gone after a grace period is killed.
e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for _ in $(seq 30); do
    local alive=0
    for pid in "${E2E_PIDS[@]}"; do
      kill -0 "$pid" 2>/dev/null && alive=1
    done
    [ $alive -eq 0 ] && break
    sleep 0.1
  done
  for pid in "${E2E_PIDS[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts a private Xvfb and exports DISPLAY. Xvfb picks a free display itself (-displayfd),
# so parallel tests never share or steal one another's server.
start_xvfb() {
  local numfile
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  local pid=$!
  E2E_PIDS+=("$pid")
  for _ in $(seq 100); do
    if [ -s "$numfile" ]; then
      export DISPLAY=":$(head -n 1 "$numfile")"
      rm -f "$numfile"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  fail "no X display could be started"
}

# start_game BINARY LOGFILE: runs the game in the background; GAME_PID is its PID.
start_game() {
  "$1" >"$2" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

# wait_for_line FILE TEXT SECONDS
wait_for_line() {
  local deadline=$((SECONDS + $3))
  while [ $SECONDS -lt $deadline ]; do
    grep -qF -- "$2" "$1" && return 0
    sleep 0.2
  done
  fail "'$2' did not appear in $1 within $3 s"
}

# screenshot NAME: the whole screen as $ARTIFACTS/NAME.png
screenshot() {
  import -window root "$ARTIFACTS/$1.png"
  echo "$ARTIFACTS/$1.png"
}

# game_window_size: "WIDTHxHEIGHT" of the game's window
game_window_size() {
  local id
  id=$(xdotool search --sync --limit 1 --name "$1")
  xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}'
}
