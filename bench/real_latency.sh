#!/usr/bin/env bash
# The voice's latency in the real program: from a note change sung into the microphone to the
# wave's aim at the new place, median and p90 (bench/real_latency.py says how it is timed).
# Run by hand after `make build assets`: bench/real_latency.sh [build]. About two minutes;
# the figures go to <build>/bench-results/real_latency.json.
set -euo pipefail
build=$(realpath "${1:-build}")
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
export TIDES_ARTIFACTS=${TIDES_ARTIFACTS:-$build/bench-artifacts}
source tests/e2e/lib.sh
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT

# A stored player whose calibration spans MIDI 43 to 67 (the choir test's notes, bins 33 and
# 134) with the loudest an ordinary -26 dBFS choir reads. The bay's first page is never turned,
# so its countdown never starts and nothing ends the level while the notes are sung.
game="$work/game"
level_tree "$game" res/lvl/1-baie.tid
store_player "$game/res/dat/userData.tid" choeur 33 134 0.43
start_pulse "$work/pulse"
start_xvfb
frames="$work/frames.log"
export TIDES_FRAME_LOG="$frames"
start_game_in "$game" "$build/tides" "$TIDES_ARTIFACTS/real-latency.log"
wait_for_game_line "$TIDES_ARTIFACTS/real-latency.log" "*  The Singing Tides  *" 60
play_from_menu real-latency
wait_for_screen real-latency-play 30 play_screen_shown
mkdir -p "$build/bench-results"
python3 bench/real_latency.py --log "$frames" --notes "$work" \
  --json "$build/bench-results/real_latency.json"
cp "$frames" "$TIDES_ARTIFACTS/real-latency-frames.log"
