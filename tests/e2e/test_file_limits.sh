#!/usr/bin/env bash
# Files made to make the game spend without end, each generated here: a level of 200 MB, a
# default attribute copied into every element, an entity bomb in EBCDIC, menu images that are
# GIF, XCF, TIFF, TGA or a JPEG of thousands of scans under a .png name, a PNG whose rows
# inflate to 2 GB, thirty ids naming one 4096 x 4096 picture, thirty five-minute sounds, a
# sound of unknown length, names and ids with terminal commands in them, and a French level
# full of character references. Each ends with its message (or none, for the files that are
# fine) and the game or the level checker going on, within a few seconds, below 400 MB of
# resident memory; the game answers SIGTERM within a second, also while it is loading.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
built=$(cd "$(dirname "$1")" && pwd)
probe="$built/tests/level_cycle"
levelcheck="$built/tools/levelcheck/levelcheck"
[ -x "$probe" ] && [ -x "$levelcheck" ] || fail "no level_cycle or levelcheck beside $1"
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
export TIDES_AUDIO=null
maxKb=409600
summary="$ARTIFACTS/file-limits-summary.log"
: >"$summary"

# --- The files --------------------------------------------------------------------------
files="$work/files"
mkdir -p "$files"
gen() { python3 "$E2E_REPO/tests/e2e/hostile_files.py" "$@"; }
for kind in huge-level default-attribute ebcdic-bomb character-references; do
  gen "$kind" "$files/$kind.tid" &
done
for kind in gif xcf tiff tga progressive-jpeg png-zlib-bomb big-png; do
  gen "$kind" "$files/$kind.png" &
done
gen control-names "$files/control-c1.tid" &
gen control-names-xml11 "$files/control-xml11.tid" &
sox -n -r 48000 -c 2 -b 16 "$files/five-minutes.flac" trim 0 300 &
sox -n -r 48000 -c 2 -b 16 -t flac - synth 3 sine 440 >"$files/unknown-length.flac" 2>/dev/null &
wait
sounds=()
for i in $(seq 30); do
  cp "$files/five-minutes.flac" "$files/five-minutes-$i.flac"
  sounds+=("$files/five-minutes-$i.flac")
done
gen many-ids "$files/many-ids.tid" "$files/big-png.png"
gen many-sounds "$files/many-sounds.tid" "${sounds[@]}"
gen many-sounds "$files/unknown-sound.tid" "$files/unknown-length.flac"

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# sigterm_answered WHAT PID: SIGTERM ends the program, with 0; ANSWERED is how long it took,
# in ms, for the summary (a well-kept game answers in a tenth of a second; a loaded test
# machine can stretch that, so only a game that holds on for seconds fails here).
# (Not in a subshell: only this shell can wait for the program.)
sigterm_answered() {
  local t0 code=0
  t0=$(now_ms)
  kill -TERM "$2"
  while kill -0 "$2" 2>/dev/null && [ $(($(now_ms) - t0)) -lt 3000 ]; do sleep 0.02; done
  local took=$(($(now_ms) - t0))
  kill -0 "$2" 2>/dev/null && fail "$1: SIGTERM not answered within 3 s"
  wait "$2" || code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code after SIGTERM"
  ANSWERED=$took
}

# no_terminal_commands LOG WHAT: the console holds no escape, and no C1 byte in any encoding.
no_terminal_commands() {
  ! LC_ALL=C grep -qP '\x1b|\x9b|\xc2[\x80-\x9f]' "$1" || fail "$2: terminal commands on the console (see $1)"
}

# --- The game's menu reads every level file and its own images -----------------------------
start_xvfb
sky="128 179 217"
main_page() { colour_near "$(region_colour "$1" 10 10 150 40)" "$sky" 20 && menu_page 4 470 "$1"; }

# menu_tree DIR LEVEL [IMAGE=FILE...]: a game folder whose levels are a shipped one and LEVEL,
# with menu images replaced.
menu_tree() {
  local dir=$1 level=$2 entry
  shift 2
  game_tree "$dir"
  rm -f "$dir/res/lvl" "$dir/res/img"
  mkdir -p "$dir/res/lvl" "$dir/res/img/bg"
  cp "$E2E_REPO/res/lvl/1-baie.tid" "$dir/res/lvl/"
  [ -z "$level" ] || ln -s "$level" "$dir/res/lvl/"
  for entry in "$E2E_REPO"/res/img/*; do
    [ "$(basename "$entry")" = bg ] || ln -s "$entry" "$dir/res/img/"
  done
  for entry in "$E2E_REPO"/res/img/bg/*; do ln -s "$entry" "$dir/res/img/bg/"; done
  for entry in "$@"; do
    rm -f "$dir/res/img/bg/${entry%%=*}"
    cp "${entry#*=}" "$dir/res/img/bg/${entry%%=*}"
  done
}

# menu_case NAME MESSAGE LEVEL [IMAGE=FILE...]: the menu comes, MESSAGE (if any) said.
menu_case() {
  local name=$1 message=$2 level=$3
  shift 3
  local dir="$work/menu-$name" log="$ARTIFACTS/file-limits-menu-$name.log" t0
  menu_tree "$dir" "$level" "$@"
  : >"$log"
  t0=$(now_ms)
  start_game_in "$dir" "$binary" "$log"
  [ -z "$message" ] || wait_for_game_line "$log" "$message" 20
  wait_for_screen "file-limits-menu-$name" 30 main_page
  local took=$(($(now_ms) - t0)) peak
  peak=$(peak_kb "$GAME_PID")
  [ "$peak" -le $maxKb ] || fail "$name: $peak KB resident at the menu"
  sigterm_answered "$name" "$GAME_PID"
  no_terminal_commands "$log" "$name"
  ! LC_ALL=C grep -qE 'AddressSanitizer|runtime error|Segmentation' "$log" || fail "$name: see $log"
  echo "menu $name: menu after $took ms, peak $((peak / 1024)) MB, SIGTERM answered in $ANSWERED ms: ${message:-no message}" |
    tee -a "$summary"
}

menu_case huge-level "more than a level file may be (16.0 MB)" "$files/huge-level.tid"
menu_case default-attribute "reading it takes more than the 128.0 MB" "$files/default-attribute.tid"
menu_case ebcdic-bomb "reading it takes more than the 128.0 MB" "$files/ebcdic-bomb.tid"
menu_case images-gif-xcf-tiff "bg/sun.png\": it is not a PNG image" "" \
  sun.png="$files/gif.png" cloud01.png="$files/xcf.png" island.png="$files/tiff.png"
for image in cloud01 island; do
  grep -qF "bg/$image.png\": it is not a PNG image" "$ARTIFACTS/file-limits-menu-images-gif-xcf-tiff.log" ||
    fail "nothing said about $image.png"
done
menu_case images-tga-jpeg-inflating "bg/sun.png\": it is not a PNG image" "" \
  sun.png="$files/tga.png" cloud01.png="$files/progressive-jpeg.png" island.png="$files/png-zlib-bomb.png"
grep -qF "bg/cloud01.png\": it is not a PNG image" "$ARTIFACTS/file-limits-menu-images-tga-jpeg-inflating.log" ||
  fail "nothing said about the JPEG of many scans"
menu_case character-references "" "$files/character-references.tid"
! grep -qF "is not read" "$ARTIFACTS/file-limits-menu-character-references.log" ||
  fail "the French level was refused"

# --- Levels played (the level cycle plays one again and again, so that on a loaded machine it
# is still going when its turn comes: SIGTERM then, while it loads or plays) ------------------
# play_case NAME LEVEL: starts it in the background; PLAY_PID, PLAY_LOG.
play_case() {
  local dir="$work/play-$1"
  game_tree "$dir"
  PLAY_LOG="$ARTIFACTS/file-limits-play-$1.log"
  (cd "$dir" && exec "$probe" 1000 90 "$2") >"$PLAY_LOG" 2>&1 &
  PLAY_PID=$!
  E2E_PIDS+=("$PLAY_PID")
}

# play_result NAME PID LOG T0 MESSAGE: the first level played to its end (MESSAGE said when
# given), then SIGTERM.
play_result() {
  local name=$1 pid=$2 log=$3 t0=$4 message=$5
  local deadline=$((SECONDS + 60))
  until grep -q '^level 1 rss' "$log"; do
    kill -0 "$pid" 2>/dev/null || fail "$name: the level cycle stopped (see $log)"
    [ $SECONDS -lt $deadline ] || fail "$name: the level was not played within 60 s (see $log)"
    sleep 0.05
  done
  local took=$(($(now_ms) - t0)) peak
  peak=$(peak_kb "$pid")
  sigterm_answered "$name" "$pid"
  [ "$peak" -le $maxKb ] || fail "$name: $peak KB resident"
  [ -z "$message" ] || LC_ALL=C grep -qF -- "$message" "$log" || fail "$name: nothing said about it (see $log)"
  no_terminal_commands "$log" "$name"
  echo "play $name: played 3 s in $took ms, peak $((peak / 1024)) MB, SIGTERM answered in $ANSWERED ms: ${message:-no message}" |
    tee -a "$summary"
}

names=(many-ids many-sounds unknown-sound control-c1 control-xml11 character-references)
messages=("" "is left out: decoded it takes at least" "" "vide\\x9B2J\\x9B0m" "vide\\x1B[2J\\x1Bc" "")
pids=()
logs=()
starts=()
for i in "${!names[@]}"; do
  play_case "${names[$i]}" "$files/${names[$i]}.tid"
  pids+=("$PLAY_PID")
  logs+=("$PLAY_LOG")
  starts+=("$(now_ms)")
done
for i in "${!names[@]}"; do
  play_result "${names[$i]}" "${pids[$i]}" "${logs[$i]}" "${starts[$i]}" "${messages[$i]}"
done
! grep -qE "longer than the game plays|holds no audio" "$ARTIFACTS/file-limits-play-unknown-sound.log" ||
  fail "the sound of unknown length was refused"
! grep -qF "left out" "$ARTIFACTS/file-limits-play-many-ids.log" || fail "one picture named thirty times was left out"
! grep -qF "is not read" "$ARTIFACTS/file-limits-play-character-references.log" || fail "the French level was refused"

# --- The level checker --------------------------------------------------------------------
check_case() { # FILE MESSAGE: the checker says MESSAGE (or no refusal), quickly and small.
  local out="$ARTIFACTS/file-limits-check-$(basename "$1" .tid).log" t0
  t0=$(now_ms)
  /usr/bin/time -f "peak %M" timeout 20 "$levelcheck" "$1" >"$out" 2>&1 || true
  local took=$(($(now_ms) - t0)) peak
  peak=$(awk '/^peak/ { print $2 }' "$out")
  [ "$took" -le 15000 ] || fail "levelcheck $1: $took ms"
  [ "$peak" -le $maxKb ] || fail "levelcheck $1: $peak KB"
  if [ -n "$2" ]; then
    LC_ALL=C grep -qF -- "$2" "$out" || fail "levelcheck $1: nothing said (see $out)"
  else
    ! grep -qF "refuses" "$out" || fail "levelcheck $1: refused (see $out)"
  fi
  no_terminal_commands "$out" "levelcheck $1"
  echo "levelcheck $(basename "$1"): $took ms, peak $((peak / 1024)) MB: ${2:-no refusal}" | tee -a "$summary"
}
check_case "$files/huge-level.tid" "more than a level file may be"
check_case "$files/default-attribute.tid" "reading it takes more than the 128.0 MB"
check_case "$files/ebcdic-bomb.tid" "reading it takes more than the 128.0 MB"
check_case "$files/character-references.tid" ""
check_case "$files/many-ids.tid" ""
check_case "$files/control-c1.tid" "vide\\x9B2J\\x9B0m"
check_case "$files/control-xml11.tid" "vide\\x1B[2J\\x1Bc"
echo "file limits test passed"
