#!/usr/bin/env bash
# Installed like a Linux game. `make install` into a staging folder gives the program, its
# resources, a valid desktop entry and the icon at every size; the installed program, started
# from /, reads its resources from its data folder, reaches the menu, stores a new player in
# the user's data folder and writes nothing in the install tree. `make deb` packs the same
# files, with the runtime libraries as dependencies.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
build=$(dirname "$binary")
repo=$E2E_REPO

work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
stage="$work/stage"

# --- make install ------------------------------------------------------------------------
make -s -C "$repo" install BUILD="$build" PREFIX=/usr DESTDIR="$stage" >"$ARTIFACTS/install.log" 2>&1 ||
  fail "make install failed (see $ARTIFACTS/install.log)"
program="$stage/usr/bin/singing-tides"
data="$stage/usr/share/singing-tides/res"
entry="$stage/usr/share/applications/singing-tides.desktop"
[ -x "$program" ] || fail "no program in $stage/usr/bin"
for f in dat/hud.tid dat/soundPools.tid img/menu_scroll.png fonts/BUDHAND2.TTF lvl/tuto.tid; do
  [ -s "$data/$f" ] || fail "the installed resources lack $f"
done
[ ! -e "$data/dat/userData.tid" ] || fail "a player file was installed"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx "Exec=singing-tides" "$entry" && grep -qx "Icon=singing-tides" "$entry" || fail "the entry names another program or icon"
for size in 16 22 24 32 48 64 128 256; do
  icon="$stage/usr/share/icons/hicolor/${size}x${size}/apps/singing-tides.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size}x${size} icon"
done

# --- The installed game, started from / ----------------------------------------------------
# A voice that comes and goes, for the tutorial's measurements.
voice_note "$work/note.wav" 260 0.5 3
voice_quiet "$work/quiet.wav" 2
voice_sequence "$work/cycle.wav" "$work/note.wav" "$work/quiet.wav"
sox -q "$work/cycle.wav" -r 16000 "$work/voice.wav" repeat 40
find "$stage" -printf '%p %s %T@ %m\n' | sort >"$work/before.txt"
export XDG_DATA_HOME="$work/data"
players="$XDG_DATA_HOME/singing-tides/userData.tid"
start_xvfb
log="$ARTIFACTS/install-game.log"
: >"$log"
(cd / && TIDES_AUDIO=null TIDES_MIC_WAV="$work/voice.wav" exec "$program") >"$log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
wait_for_game_line "$log" "Created an empty player file $players." 60
wait_for_screen install-menu 60 menu_page 4 470
press Return
wait_for_screen install-tutorial 60 tutorial_shown
press space space space space space space
tutorial_step "$log" "GET NAME"
press i n s t a l l e Return
tutorial_step "$log" "Mmmh... Pourquoi pas"
tutorial_measurements "$log"
users=$(stored_players "$players")
[ "$(echo "$users" | cut -d' ' -f1)" = installe ] || fail "the new player is not stored in $players: '$users'"
wait_for_screen install-level 120 play_screen_shown
stop_game
! LC_ALL=C grep -qiE 'could not|cannot|missing|not a regular' "$log" || fail "the installed game missed something (see $log)"
find "$stage" -printf '%p %s %T@ %m\n' | sort >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the game wrote in the install tree"
echo "installed game: player '$users' kept in $players"

# --- make deb --------------------------------------------------------------------------------
make -s -C "$repo" deb BUILD="$build" >"$ARTIFACTS/deb.log" 2>&1 || fail "make deb failed (see $ARTIFACTS/deb.log)"
deb=$(ls "$build"/packages/singing-tides_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents.txt"
for f in ./usr/bin/singing-tides ./usr/share/singing-tides/res/dat/hud.tid ./usr/share/singing-tides/res/img/menu_scroll.png \
  ./usr/share/singing-tides/res/lvl/tuto.tid ./usr/share/applications/singing-tides.desktop \
  ./usr/share/icons/hicolor/256x256/apps/singing-tides.png ./usr/share/icons/hicolor/16x16/apps/singing-tides.png; do
  grep -qxF "$f" "$work/contents.txt" || fail "the package lacks $f"
done
! grep -q userData "$work/contents.txt" || fail "the package holds a player file"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl1.2debian libgl1 libportaudio2 libxerces-c3.2; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "the package does not depend on $lib: $depends"
done
echo "package $(basename "$deb"): $(wc -l <"$work/contents.txt") entries; depends on $depends"
echo "install test passed"
