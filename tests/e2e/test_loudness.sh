#!/usr/bin/env bash
# How loud the game is to a player: its output recorded from the speakers of a private
# PulseAudio server, on the menu, the tutorial and every shipped level, with nobody singing,
# and on the pirates' level with a loud voice (its big waves throw the boat among the ships).
# No screen may reach full scale, none may stand out from the others by more than a few
# decibels, all sit near the loudness of ordinary desktop media, and no stretch of seconds is
# held at the output's limiter.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
start_pulse "$work/pulse"
sox -q -n -r 48000 -c 1 -b 16 "$work/silence.wav" trim 0 300
seconds=14
# Loudness of each screen, RMS in dBFS: near what desktop media play at, and close together.
# (Before the splashes were mended the reef played at -11 dB and clipped, while the other
# screens played at -32 to -45 dB.)
low=-30
high=-14
spread=7
# Samples a second at the limiter's ceiling (-1 dBFS) that make a second "held at the limiter",
# and how many such seconds in a row fail. (Before the pirates' sounds were mastered as cues,
# the loud voice on 3-pirates held 100 to 240 samples a second there for 6 seconds running.)
held=100
heldRun=2
# Levels played at once, each on an X server and speakers of its own.
batch=3

names=()
levels=()
# measure NAME WAV: keeps the levels of the recording WAV of the screen NAME.
measure() {
  local rms peak
  rms=$(sound_level "$2" RMS)
  peak=$(sound_level "$2" Pk)
  [ -n "$rms" ] && [ -n "$peak" ] || fail "$1: nothing recorded (see $2)"
  printf '%-14s RMS %7s dBFS   peak %6s dBFS\n' "$1" "$rms" "$peak"
  awk -v p="$peak" 'BEGIN { exit !(p < -0.5) }' || fail "$1 reaches full scale: peak $peak dBFS (see $2)"
  names+=("$1")
  levels+=("$rms")
  # Samples of each second at the ceiling (either side), and the longest run of held seconds.
  sox "$2" -t dat - | awk -v held="$held" -v run="$heldRun" -v name="$1" '
    /^;/ { next }
    { s = int($1); if (s != second) { check(); second = s; n = 0 }
      if ($2 > 0.888 || $2 < -0.888 || $3 > 0.888 || $3 < -0.888) n++ }
    function check() { counts = counts " " n; if (n > held) { now++; if (now > most) most = now } else now = 0 }
    END { check(); printf "%-14s samples at the ceiling each second:%s\n", name, counts; exit !(most < run) }' ||
    fail "$1 holds the limiter for $heldRun seconds or more (see $2)"
}

# The menu, and the tutorial's first page after "Nouveau joueur".
start_xvfb
game_tree "$work/game"
(cd "$work/game" && TIDES_MIC_WAV="$work/silence.wav" exec "$binary") >"$ARTIFACTS/loudness-menu.log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
wait_for_line "$ARTIFACTS/loudness-menu.log" "*  The Singing Tides  *" 30
grep -q 'null device' "$ARTIFACTS/loudness-menu.log" && fail "the game found no sound card (see $ARTIFACTS/loudness-menu.log)"
sleep 3
record_speakers "$ARTIFACTS/loudness-menu.wav" "$seconds"
measure menu "$ARTIFACTS/loudness-menu.wav"
xdotool key Return
sleep 3
record_speakers "$ARTIFACTS/loudness-tutorial.wav" "$seconds"
measure tutorial "$ARTIFACTS/loudness-tutorial.wav"
stop_game

# The levels, a batch at a time: each game is started in a tree holding only its level, taken
# through the menu to it (the same keys for all), and recorded from its own speakers.
all=()
for level in "$E2E_REPO"/res/lvl/*.tid; do
  all+=("$(basename "$level" .tid)")
done
# The loud player: a choir at -6 dBFS into the virtual microphone, calibrated for its notes
# with loudest 0.9.
all+=(loud)
parts=()
for midi in 55 60 64 67 62 57 65 69 60 55 64 67; do
  voice_choir "$work/note$midi.wav" "$midi" -6 2
  voice_quiet "$work/rest$midi.wav" 0.3
  parts+=("$work/note$midi.wav" "$work/rest$midi.wav")
done
voice_sequence "$work/loud.wav" "${parts[@]}"
declare -A displays pids
for ((first = 0; first < ${#all[@]}; first += batch)); do
  group=("${all[@]:first:batch}")
  for name in "${group[@]}"; do
    mic=$work/silence.wav
    if [ "$name" = loud ]; then
      level_tree "$work/$name" res/lvl/3-pirates.tid
      sed -i 's/lowest="[^"]*" highest="[^"]*" loudest="[^"]*"/lowest="60" highest="140" loudest="0.9"/' \
        "$work/$name/res/dat/userData.tid"
      # The sound card's input: the microphone hears what the test sings.
      mic=
    else
      level_tree "$work/$name" "res/lvl/$name.tid"
    fi
    pactl load-module module-null-sink sink_name="out-$name" rate=48000 >/dev/null
    start_xvfb
    displays[$name]=$DISPLAY
    (cd "$work/$name" && PULSE_SINK="out-$name" TIDES_MIC_WAV="$mic" exec "$binary") \
      >"$ARTIFACTS/loudness-$name.log" 2>&1 &
    pids[$name]=$!
    E2E_PIDS+=("$!")
  done
  for name in "${group[@]}"; do
    wait_for_line "$ARTIFACTS/loudness-$name.log" "*  The Singing Tides  *" 30
    DISPLAY=${displays[$name]} timeout 30 xdotool search --sync --limit 1 --name Torvex >/dev/null ||
      fail "no game window for $name"
  done
  # The menu takes no key in its first second, nor while a page slides in.
  sleep 3
  for key in Down Return Return Return; do
    for name in "${group[@]}"; do
      kill -0 "${pids[$name]}" 2>/dev/null || fail "the game of $name stopped (see $ARTIFACTS/loudness-$name.log)"
      DISPLAY=${displays[$name]} xdotool key "$key"
    done
    sleep 2
  done
  for name in "${group[@]}"; do
    DISPLAY=${displays[$name]} GAME_PID=${pids[$name]} wait_for_screen "loudness-$name" 20 play_screen_shown
    [ "$name" != loud ] || sing "$work/loud.wav"
  done
  sleep 1
  recorders=()
  for name in "${group[@]}"; do
    record_speakers "$ARTIFACTS/loudness-$name.wav" "$seconds" "out-$name" &
    recorders+=("$!")
  done
  wait "${recorders[@]}"
  for name in "${group[@]}"; do
    GAME_PID=${pids[$name]} stop_game
    measure "$name" "$ARTIFACTS/loudness-$name.wav"
  done
done

for i in "${!names[@]}"; do
  awk -v l="${levels[$i]}" -v lo="$low" -v hi="$high" 'BEGIN { exit !(l >= lo && l <= hi) }' ||
    fail "${names[$i]} plays at ${levels[$i]} dBFS RMS, outside $low to $high"
done
median=$(printf '%s\n' "${levels[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
for i in "${!names[@]}"; do
  awk -v l="${levels[$i]}" -v m="$median" -v s="$spread" 'BEGIN { d = l - m; exit !(d <= s && d >= -s) }' ||
    fail "${names[$i]} plays at ${levels[$i]} dBFS RMS, more than $spread dB from the median $median"
done
echo "loudness test passed"
