# Shared helpers for the end-to-end tests: a private X server, the real program,
# screenshots. Everything started here is stopped by PID on exit, nothing else.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/voice.sh"

E2E_PIDS=()
ARTIFACTS=${TIDES_ARTIFACTS:-$PWD/build/e2e-artifacts}
mkdir -p "$ARTIFACTS"
# The settings of whoever runs the tests (~/.config) never reach the game under test.
E2E_CONFIG=$(mktemp -d /tmp/tides-e2e-config-XXXXXX)
export XDG_CONFIG_HOME=$E2E_CONFIG

# The game ends at the end of a frame on SIGTERM; whatever has not gone after a grace period
# is killed.
e2e_cleanup() {
  stop_own_programs
  rm -rf "$E2E_CONFIG"
}

stop_own_programs() {
  local pid ours=()
  # Only what is still this script's own child: a PID that ended long ago may by now belong
  # to another program (PIDs wrap around quickly on a busy machine).
  for pid in "${E2E_PIDS[@]}"; do
    [ "$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')" = "$$" ] && ours+=("$pid")
  done
  [ ${#ours[@]} -gt 0 ] || return 0
  for pid in "${ours[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for _ in $(seq 30); do
    local alive=0
    for pid in "${ours[@]}"; do
      kill -0 "$pid" 2>/dev/null && alive=1
    done
    [ $alive -eq 0 ] && break
    sleep 0.1
  done
  for pid in "${ours[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts a private Xvfb (of E2E_SCREEN pixels, 1024x768 unless set) and exports DISPLAY. Xvfb picks a free display itself (-displayfd),
# so parallel tests never share or steal one another's server.
start_xvfb() {
  local attempt
  # On a busy machine a server may report its display and still be gone a moment later
  # (another one took the same number): only a display that answers counts.
  for attempt in 1 2 3; do
    start_one_xvfb && return 0
  done
  fail "no X display could be started"
}

start_one_xvfb() {
  local numfile
  numfile=$(mktemp)
  # -noreset: a server resets when its last client leaves and refuses connections meanwhile.
  Xvfb -displayfd 3 -noreset -screen 0 "${E2E_SCREEN:-1024x768}x24" -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  local pid=$!
  E2E_PIDS+=("$pid")
  for _ in $(seq 100); do
    if [ -s "$numfile" ]; then
      export DISPLAY=":$(head -n 1 "$numfile")"
      rm -f "$numfile"
      sleep 0.2
      kill -0 "$pid" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
      kill "$pid" 2>/dev/null || true
      return 1
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  return 1
}

# start_window_manager: openbox on the X server, answering before this returns. It frames the
# game's window and turns `wmctrl -c` (and Alt+F4 on a window it manages) into a polite close.
start_window_manager() {
  openbox --sm-disable >"$ARTIFACTS/openbox.log" 2>&1 &
  E2E_PIDS+=("$!")
  local _
  for _ in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the window manager did not start (see $ARTIFACTS/openbox.log)"
}

# start_game BINARY LOGFILE: runs the game in the background; GAME_PID is its PID.
start_game() {
  "$1" >"$2" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

# wait_for_line FILE TEXT SECONDS (the console may hold Latin-1 text: bytes are compared)
wait_for_line() {
  local deadline=$((SECONDS + $3))
  while [ $SECONDS -lt $deadline ]; do
    LC_ALL=C grep -qF -- "$2" "$1" && return 0
    sleep 0.2
  done
  fail "'$2' did not appear in $1 within $3 s"
}

# wait_for_game_line FILE TEXT SECONDS: as wait_for_line, for the console of the game started
# last (GAME_PID), and failing at once when the game has stopped.
wait_for_game_line() {
  local deadline=$((SECONDS + $3))
  while :; do
    LC_ALL=C grep -qF -- "$2" "$1" && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped before '$2' (see $1)"
    [ $SECONDS -lt $deadline ] || fail "'$2' did not appear in $1 within $3 s"
    sleep 0.2
  done
}

# count_lines FILE TEXT: how many lines of FILE hold TEXT.
count_lines() {
  LC_ALL=C grep -cF -- "$2" "$1" || true
}

# screenshot NAME: the whole screen as $ARTIFACTS/NAME.png
screenshot() {
  import -window root "$ARTIFACTS/$1.png"
  echo "$ARTIFACTS/$1.png"
}

# wait_for_window NAME SECONDS: the id of the first window called NAME, once there is one.
# xdotool's own --sync gives up on the X error a window closing under its search raises,
# which a window manager's frames make likely; each try here starts the search afresh.
wait_for_window() {
  local deadline=$((SECONDS + $2)) id
  while :; do
    id=$(xdotool search --limit 1 --name "$1" 2>/dev/null) && [ -n "$id" ] && { echo "$id"; return 0; }
    [ $SECONDS -lt $deadline ] || fail "no window called $1 within $2 s"
    sleep 0.2
  done
}

# game_window_size: "WIDTHxHEIGHT" of the game's window
game_window_size() {
  local id
  id=$(wait_for_window "$1" 30)
  xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}'
}

# --- Playing a test level -----------------------------------------------------------------

# level_tree DIR LEVEL: a working folder for the game holding the built pictures, sounds and
# fonts, the HUD and sound-pool files, one stored player (tests/fixtures/e2e/userData.tid)
# and LEVEL as the only level.
level_tree() {
  local repo part
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  mkdir -p "$1/res/dat" "$1/res/lvl"
  for part in img snd fonts; do
    [ -d "$repo/res/$part" ] || fail "no res/$part: build the assets first"
    ln -sfn "$repo/res/$part" "$1/res/$part"
  done
  ln -sf "$repo/res/dat/hud.tid" "$repo/res/dat/soundPools.tid" "$1/res/dat/"
  cp "$repo/tests/fixtures/e2e/userData.tid" "$1/res/dat/userData.tid"
  cp "$repo/$2" "$1/res/lvl/"
}

# open_first_level DIR BINARY VOICE LOGFILE SHOT: starts the game in DIR with VOICE as the
# microphone (and the silent null device unless E2E_AUDIO says otherwise), picks "Continuer une partie", the first player and the first level, and waits
# for the play screen (the combo tray and the score plaque drawn), kept as SHOT.png.
open_first_level() {
  # E2E_AUDIO set (even empty) chooses the audio device: empty is the sound card.
  (cd "$1" && TIDES_AUDIO=${E2E_AUDIO-null} TIDES_MIC_WAV="$3" exec "$2") >"$4" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
  wait_for_line "$4" "*  The Singing Tides  *" 30
  wait_for_window Torvex 30 >/dev/null
  # The menu takes no key in its first second, nor while a page slides in.
  sleep 3
  local key
  for key in Down Return Return Return; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped (see $4)"
    xdotool key "$key"
    sleep 2
  done
  wait_for_screen "$5" 20 play_screen_shown
}

# store_player FILE NAME LOWEST HIGHEST LOUDEST: a profile file holding one calibrated player.
store_player() {
  cat >"$1" <<XML
<?xml version="1.0" encoding="ISO-8859-1"?>
<tides>
  <userData>
    <user name="$2" lowest="$3" highest="$4" loudest="$5"/>
  </userData>
</tides>
XML
}

# play_from_menu NAME: from the main page of the game just started (GAME_PID), "Continuer une
# partie", the one stored player and the one level; screenshots NAME-menu, -players, -levels.
play_from_menu() {
  main_page() { menu_page 5 470 "$1"; }
  one_player() { menu_page "" 349 "$1"; }
  wait_for_screen "$1-menu" 60 main_page
  press Down Return
  wait_for_screen "$1-players" 30 one_player
  press Return
  wait_for_screen "$1-levels" 30 level_page
  press Return
}

# play_screen_shown FILE: the combo tray's wood and the score plaque's slate are on screen.
play_screen_shown() {
  [ "$(count_pixels "$1" 200x12+440+728 'abs(r-0.78)<0.06&&abs(g-0.66)<0.06&&abs(b-0.5)<0.06')" -ge 800 ] &&
    [ "$(count_pixels "$1" 150x40+830+700 'abs(r-0.31)<0.06&&abs(g-0.47)<0.06&&abs(b-0.57)<0.06')" -ge 2500 ]
}

# count_pixels FILE WxH+X+Y CONDITION: how many pixels of the region meet CONDITION, an
# ImageMagick fx expression of r, g and b (0 to 1).
count_pixels() {
  convert "$1" -crop "$2" +repage -fx "($3) ? 1 : 0" -format '%[fx:round(mean*w*h)]' info:
}

# colour_centre FILE WxH+X+Y COLOUR FUZZ: "COUNT X Y", the number of pixels of the region
# within FUZZ (e.g. 10%) of COLOUR and their centre in screen pixels (X and Y -1 when none).
colour_centre() {
  local w=${2%%x*} rest=${2#*x} h x0 y0
  h=${rest%%+*}
  rest=${rest#*+}
  x0=${rest%%+*}
  y0=${rest#*+}
  convert "$1" -crop "$2" +repage -fuzz "$4" -fill black +opaque "$3" -fill white -opaque "$3" \
    \( +clone -scale "${w}x1!" \) \( -clone 0 -scale "1x${h}!" \) -delete 0 -depth 16 txt:- |
    awk -F'[(),:]' -v h="$h" -v x0="$x0" -v y0="$y0" '
      /^#/ { image++; next }
      image == 1 { sx += $1 * $4; n += $4 }
      image == 2 { sy += $2 * $4; m += $4 }
      END {
        if (n > 0) printf "%d %d %d\n", n / 65535 * h + 0.5, x0 + sx / n, y0 + sy / m
        else print "0 -1 -1"
      }'
}

# boat_x FILE: the x of the middle of the hero boat's orange hull, above the HUD's band.
boat_x() {
  local _count x _y
  read -r _count x _y <<<"$(colour_centre "$1" 1024x412+0+268 'rgb(204,145,38)' 12%)"
  echo "$x"
}

# combo_glow FILE: pixels of the essences' yellow-green glow over the combo bar's tray (the
# tray is a redder brown, the sea a greyer blue): about 430 for each essence parked there.
combo_glow() {
  count_pixels "$1" 260x90+400+630 'r>0.55&&g>0.55&&b<0.85*g&&abs(r-g)<0.09'
}

# bin_hertz BIN: the frequency at the centre of a spectrum bin (16384 points at 48000 Hz).
bin_hertz() {
  echo "$1 * 48000 / 16384" | bc -l
}

# --- Driving the whole game -------------------------------------------------------------

E2E_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# game_tree DIR: a private working directory for the game. The built images, sounds, fonts
# and levels are linked from the repository; res/dat is copied, so the player's own save
# file is never touched and a test may spoil any data file it likes.
game_tree() {
  local dir=$1 part
  mkdir -p "$dir/res/dat"
  for part in img snd fonts lvl; do
    [ -e "$E2E_REPO/res/$part" ] && ln -sfn "$E2E_REPO/res/$part" "$dir/res/$part"
  done
  local f
  for f in "$E2E_REPO"/res/dat/*.tid; do
    [ "$(basename "$f")" = userData.tid ] || cp "$f" "$dir/res/dat/"
  done
  printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<tides>\n  <userData/>\n</tides>\n' \
    >"$dir/res/dat/userData.tid"
}

# start_game_in DIR BINARY LOGFILE: the game running in DIR; GAME_PID is its PID.
start_game_in() {
  (cd "$1" && exec "$2") >"$3" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

# stop_game: ends the game of GAME_PID and waits for it; the X server and
# the sound server stay for the next run.
stop_game() {
  kill "$GAME_PID" 2>/dev/null || true
  local _
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
}

# wait_for_exit PID SECONDS: waits for a program started by this shell to stop by itself and
# sets EXIT_CODE to its exit code. (Not in a subshell: only this shell can wait for it.)
wait_for_exit() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the game did not stop within $2 s"
    sleep 0.2
  done
  EXIT_CODE=0
  wait "$1" || EXIT_CODE=$?
}

# press KEY...: X key symbols (Down, Return, space, a, ...), one after the other, each held
# long enough for a frame of 33 ms to see it.
press() {
  local key
  for key in "$@"; do
    xdotool keydown "$key"
    sleep 0.08
    xdotool keyup "$key"
    sleep 0.12
  done
}

# --- Looking at screenshots ---------------------------------------------------------------
# Regions are given in screen pixels from the top-left corner, as ImageMagick counts them.

# region_colour FILE X Y W H: the mean colour of the region as "R G B", 0 to 255.
region_colour() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -scale '1x1!' \
    -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}

# region_detail FILE X Y W H: the standard deviation of the region's grey levels, 0 to 255;
# about 0 for a plain fill, large where something is drawn.
region_detail() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray \
    -format '%[fx:round(255*standard_deviation)]' info:
}

# colour_near "R G B" "R G B" TOLERANCE: true when every channel is within TOLERANCE.
colour_near() {
  local a=($1) b=($2) i d
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    [ ${d#-} -le "$3" ] || return 1
  done
}

# expect_colour FILE X Y W H "R G B" TOLERANCE WHAT
expect_colour() {
  local got
  got=$(region_colour "$1" "$2" "$3" "$4" "$5")
  colour_near "$got" "$6" "$7" || fail "$8: mean colour $got, expected about $6 (see $1)"
}

# expect_detail FILE X Y W H MINIMUM WHAT: something is drawn there.
expect_detail() {
  local got
  got=$(region_detail "$1" "$2" "$3" "$4" "$5")
  [ "$got" -ge "$6" ] || fail "$7: region ${4}x${5}+${2}+${3} is plain (detail $got < $6, see $1)"
}

# differs FILE FILE X Y W H: true when the region changed between two screenshots.
differs() {
  local a b
  a=$(convert "$1" -crop "${5}x${6}+${3}+${4}" +repage rgb:- | md5sum)
  b=$(convert "$2" -crop "${5}x${6}+${3}+${4}" +repage rgb:- | md5sum)
  [ "$a" != "$b" ]
}

# wait_for_screen NAME SECONDS COMMAND...: takes screenshots until COMMAND succeeds on one
# (its path is appended to the arguments); the last one is kept as NAME.png. Fails at once
# when the game (GAME_PID) has stopped.
wait_for_screen() {
  local name=$1 deadline=$((SECONDS + $2))
  shift 2
  while :; do
    import -window root "$ARTIFACTS/$name.png"
    "$@" "$ARTIFACTS/$name.png" && return 0
    if [ -n "${GAME_PID:-}" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
      fail "the game stopped before the screen '$name' (see $ARTIFACTS/$name.png)"
    fi
    [ $SECONDS -lt $deadline ] || fail "the screen '$name' did not come within the time (see $ARTIFACTS/$name.png)"
    sleep 0.3
  done
}

# wait_for_frames NAME COUNT SECONDS: the game draws: COUNT screenshots in a row, each
# different from the one before (so at least COUNT frames were drawn meanwhile); the last
# is kept as NAME.png. A stalled or frozen game fails it; a slow one only takes longer.
wait_for_frames() {
  local name=$1 count=$2 deadline=$((SECONDS + $3)) seen=0
  import -window root "$ARTIFACTS/$name.png"
  while [ $seen -lt "$count" ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game stopped (see $ARTIFACTS/$name.png)"
    [ $SECONDS -lt $deadline ] || fail "the game drew $seen new frames of $count within $3 s (see $ARTIFACTS/$name.png)"
    sleep 0.2
    import -window root "$ARTIFACTS/$name-next.png"
    if ! cmp -s <(convert "$ARTIFACTS/$name.png" rgb:-) <(convert "$ARTIFACTS/$name-next.png" rgb:-); then
      seen=$((seen + 1))
      mv "$ARTIFACTS/$name-next.png" "$ARTIFACTS/$name.png"
    fi
  done
  rm -f "$ARTIFACTS/$name-next.png"
}

# --- The menu's pages ----------------------------------------------------------------------
# The scroll rests with its left roller at x 233 to 243; its lines start at x 340, from y 250
# down, in blue ink (dark, paler for the chosen line, greyed for a line that cannot be chosen).

# menu_at_rest FILE: the scroll stands in its place (not sliding in or out).
menu_at_rest() {
  colour_near "$(region_colour "$1" 233 61 10 10)" "102 58 30" 25 &&
    colour_near "$(region_colour "$1" 215 55 10 20)" "128 179 217" 25
}

# menu_ink FILE SCALE: the scroll's ink (of every kind: dark, chosen, greyed out, all bluer
# than red, which the parchment is not) in the lines' area, x 340 to 725, y 232 to 482,
# averaged down to SCALE ("1x250!": by row, "385x1!": by column) as ImageMagick text.
menu_ink() {
  convert "$1" -crop 385x250+340+232 +repage \
    \( -clone 0 -channel B -separate \) \( -clone 0 -channel R -separate \) -delete 0 +channel \
    -compose minus_src -composite -threshold 3% -scale "$2" -depth 16 txt:-
}

# menu_lines FILE: the rows the scroll's lines of ink cover, as "top-bottom" bands.
menu_lines() {
  menu_ink "$1" '1x250!' | awk -F'[(),:]' '
    /^#/ { next }
    { row = $2 + 232; if ($4 + 0 > 300) { if (!on) { top = row; on = 1 } bottom = row }
      else if (on) { printf "%s%d-%d", sep, top, bottom; sep = " "; on = 0 } }
    END { if (on) printf "%s%d-%d", sep, top, bottom; print "" }'
}

# menu_left FILE: the first column with ink (the menu's lines start at 340; the credits'
# centred rows further right), -1 when there is none.
menu_left() {
  menu_ink "$1" '385x1!' | awk -F'[(),:]' '/^#/ { next } $4 + 0 > 300 { print $1 + 340; found = 1; exit }
    END { if (!found) print -1 }'
}

# level_page FILE: the level page of a tree with one level, its last line at 355, told from
# the player page of one player (three lines ending at 349), which the same check would take.
level_page() { menu_page "" 355 "$1" && ! menu_page 3 349 "$1"; }

# menu_page LINES BOTTOM FILE: the scroll at rest with a menu's lines, starting at the left
# (not the credits' centred rows): LINES of them (any number when LINES is empty), the last
# ending at row
# BOTTOM (± 6): with 40-point lines 45 apart (the main page: 5 lines, 470), or 30-point lines
# 40 apart (the player and level pages: 1 player, 349; 1 level, 355; 2 levels, 395).
menu_page() {
  local bands
  menu_at_rest "$3" || return 1
  local left
  left=$(menu_left "$3")
  [ "$left" -ge 338 ] && [ "$left" -le 350 ] || return 1
  bands=($(menu_lines "$3"))
  [ ${#bands[@]} -gt 0 ] || return 1
  [ -z "$1" ] || [ ${#bands[@]} -eq "$1" ] || return 1
  local bottom=${bands[-1]#*-}
  [ $((bottom - $2)) -le 6 ] && [ $(($2 - bottom)) -le 6 ]
}

# --- The tutorial ----------------------------------------------------------------------------

# tutorial_shown FILE: the god's text box across the top (where the menu shows sky), words in
# it, and the god below it.
tutorial_shown() {
  colour_near "$(region_colour "$1" 30 120 150 50)" "242 221 173" 40 &&
    [ "$(region_detail "$1" 30 30 900 80)" -ge 15 ] &&
    [ "$(region_detail "$1" 250 300 500 300)" -ge 30 ]
}

# pause_page_shown FILE: the small scroll of the pause page in the middle of the screen, its
# two lines of ink on it.
pause_page_shown() {
  colour_near "$(region_colour "$1" 560 442 120 8)" "235 205 150" 40 &&
    [ "$(region_detail "$1" 380 330 330 110)" -ge 20 ]
}

# tutorial_step LOG TEXT: waits for the tutorial to reach the script entry starting with TEXT
# (it prints each entry as it comes).
tutorial_step() {
  wait_for_game_line "$1" "Tutorial: $2" 120
}

# tutorial_measurements LOG [DIR]: from the name taken to the tutorial's end. With DIR the test
# sings each measurement at its signal (DIR/low.wav, DIR/high.wav, DIR/loud.wav); without, the
# microphone hears a voice come and go by itself (each measurement hears it, then hears it stop).
tutorial_measurements() {
  local entry song
  # "+" marks an entry that a key brings; the others follow a measurement by themselves. After
  # "=", what is sung at that entry.
  for entry in "+Bien, voyons" "+GET LOWEST=low" "Eh, pas mal" "+Voyons ce que" "+GET HIGHEST=high" \
    "Bien !" "+Montres moi" "+GET LOUDEST=loud" "Eh bien, je vois" "+END"; do
    [ "${entry:0:1}" != + ] || press space
    entry=${entry#+}
    tutorial_step "$1" "${entry%=*}"
    song=${entry#"${entry%=*}"}
    [ -z "${2:-}" ] || [ -z "$song" ] || sing "$2/${song#=}.wav"
  done
}

# --- A microphone that hears the test ----------------------------------------------------

# start_pulse WORKDIR: a private PulseAudio server. The game's default input is the monitor
# of the sink "voice", which only the test plays into; its default output goes to a sink of
# its own, so the game never hears itself.
start_pulse() {
  local work=$1
  mkdir -p -m 700 "$work/home" "$work/runtime"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
  unset PULSE_SERVER TIDES_MIC_WAV
  pulseaudio --daemonize=no --exit-idle-time=-1 -n \
    --load="module-native-protocol-unix auth-anonymous=1" \
    --load="module-null-sink sink_name=voice rate=48000" \
    --load="module-null-sink sink_name=speakers rate=48000" \
    >"$ARTIFACTS/pulseaudio.log" 2>&1 &
  E2E_PIDS+=("$!")
  local _
  for _ in $(seq 150); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl info >/dev/null 2>&1 || fail "PulseAudio did not start (see $ARTIFACTS/pulseaudio.log)"
  pactl set-default-sink speakers
  pactl set-default-source voice.monitor
  # A quiet stream kept running: a new stream into an idle sink stalls for about 1.5 s.
  sox -q -n -r 48000 -c 1 -b 16 "$work/hush.wav" trim 0 3600
  paplay --device=voice --latency-msec=20 "$work/hush.wav" 2>>"$ARTIFACTS/paplay.log" &
  E2E_PIDS+=("$!")
}

# record_speakers FILE SECONDS [SINK]: what the game played into the speakers (or SINK) over
# SECONDS, as a 48 kHz stereo float WAV.
record_speakers() {
  timeout "$2" parec --device="${3:-speakers}.monitor" --format=float32le --rate=48000 --channels=2 \
    --latency-msec=50 >"$1.raw" 2>>"$ARTIFACTS/parec.log" || true
  sox -q -t f32 -r 48000 -c 2 "$1.raw" "$1"
  rm -f "$1.raw"
}

# sound_level FILE WHAT: the level of both sides together in dBFS, WHAT being "RMS" or "Pk".
sound_level() {
  sox "$1" -n stats 2>&1 | awk -v what="$2" '$1 == what && $2 == "lev" { print $4 }'
}

# sing FILE: plays FILE into the microphone and returns at once; SING_PID is the player.
sing() {
  # Its complaints when the server goes first at the end of a test are kept out of the way.
  # A 20 ms buffer ran dry on a loaded machine: the microphone heard the voice broken by
  # silences of 5-25 ms every 50 ms or so, and the ear misread it.
  paplay --device=voice --latency-msec=250 "$1" 2>>"$ARTIFACTS/paplay.log" &
  SING_PID=$!
  E2E_PIDS+=("$SING_PID")
}

# --- The profile file ----------------------------------------------------------------------

# profile_users FILE: one line per stored player, "name lowest highest loudest"; fails when
# the file does not parse. (Four queries for the whole file: files of hundreds of players.)
profile_users() {
  xmllint --noout "$1" 2>/dev/null || return 1
  local a columns=()
  for a in name lowest highest loudest; do
    columns+=("$(xmllint --xpath "/*/userData/user/@$a" "$1" 2>/dev/null |
      grep -o "$a=\"[^\"]*\"" | sed "s/^$a=\"//; s/\"\$//")")
  done
  [ -n "${columns[0]}" ] || return 0
  paste -d' ' <(echo "${columns[0]}") <(echo "${columns[1]}") <(echo "${columns[2]}") \
    <(echo "${columns[3]}")
}

# tutorial_hearing_cycle LOG: from the name taken to the tutorial's end, with a microphone that
# hears a voice come and go (each measurement hears it, then hears it stop).
tutorial_hearing_cycle() {
  local entry
  # "+" marks an entry that a key brings; the others follow a measurement by themselves.
  for entry in "+Bien, voyons" "+GET LOWEST" "Eh, pas mal" "+Voyons ce que" "+GET HIGHEST" \
    "Bien !" "+Montres moi" "+GET LOUDEST" "Eh bien, je vois" "+END"; do
    [ "${entry:0:1}" != + ] || press space
    tutorial_step "$1" "${entry#+}"
  done
}

# stored_players FILE: the players of the profile file (as profile_users prints them), once
# there is one: the tutorial stores its player in the frame after its last entry shows.
stored_players() {
  local users= _
  for _ in $(seq 50); do
    users=$(profile_users "$1") || fail "the player file $1 does not parse"
    [ -z "$users" ] || break
    sleep 0.2
  done
  echo "$users"
}
