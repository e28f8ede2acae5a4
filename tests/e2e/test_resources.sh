#!/usr/bin/env bash
# The resource tree the build produces: every file the game opens is there, every strip
# has the cell size and count its users assume, pictures are RGBA, sounds do not clip,
# one-shot sounds start and end at rest and loops join without a click.
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."
errors=0
problem() { echo "resource problem: $*"; errors=$((errors + 1)); }

# path  cell-width  cell-height  least-cells  exact-columns (0: any)
strips="
res/img/essences/essences.png            100 100 22 0
res/img/mouth/mouth_body_01.png          80  85  36 6
res/img/mouth/mouth_body_02.png          80  85  18 3
res/img/mouth/mouth_right_arm.png        30  30  51 0
res/img/mouth/mouth_left_arm.png         78  78  58 0
res/img/mouth/mouth_legs_idle_face.png   48  19  51 0
res/img/mouth/mouth_legs_idle_34.png     25  19  51 0
res/img/mouth/mouth_legs_idle_profile.png 18 22  51 0
res/img/ear/ear_body.png                 50  80  29 0
res/img/ear/ear_run_back.png             71  71  23 0
res/img/ear/ear_run_front.png            80  64  23 0
res/img/ear/ear_jump_arms.png            131 80  53 0
res/img/ear/ear_jump_legs.png            66  39  53 0
res/img/ear/ear_catch_left.png           39  63  16 0
res/img/ear/ear_catch_right.png          61  63  16 0
res/img/ear/ear_idle_arms.png            77  54  45 0
res/img/ear/ear_idle_legs.png            50  30  45 0
res/img/god/god_order_big01.png          512 322 24 0
res/img/god/god_order_big02.png          512 322 24 0
res/img/god/god_order_big03.png          512 322 3  0
res/img/god/god_surf.png                 256 166 33 0
res/img/pirate/pirate1.png               122 122 61 0
res/img/pirate/pirate2_01.png            107 107 36 0
res/img/pirate/pirate3_01.png            93  93  51 0
res/img/pirate/pirate4.png               96  96  52 0
"
while read -r path cw ch least columns; do
  [ -n "$path" ] || continue
  [ -f "$path" ] || { problem "$path is missing"; continue; }
  read -r w h < <(identify -format '%w %h\n' "$path")
  if [ $((w % cw)) -ne 0 ] || [ $((h % ch)) -ne 0 ]; then
    problem "$path is ${w}x${h}, not whole ${cw}x${ch} cells"
    continue
  fi
  cells=$(((w / cw) * (h / ch)))
  [ "$cells" -ge "$least" ] || problem "$path has $cells cells, fewer than $least"
  [ "$columns" -eq 0 ] || [ $((w / cw)) -eq "$columns" ] || problem "$path is $((w / cw)) cells wide, not $columns"
done <<<"$strips"

# Single pictures: least width and height (the reference points and texts they carry).
singles="
res/img/pirate/galion.png   246 251
res/img/pirate/cloud.png    512 512
res/img/parchemin.png       920 256
res/img/parchemin_next.png  920 256
res/img/small_scroll.png    512 256
res/img/menu_scroll.png     680 480
res/img/bg/island.png       1 1
res/img/bg/cloud01.png      1 1
res/img/bg/cloud02.png      1 1
res/img/bg/sun.png          1 1
res/img/credits.png         1 1
res/img/micro.png           1 1
"
while read -r path minw minh; do
  [ -n "$path" ] || continue
  [ -f "$path" ] || { problem "$path is missing"; continue; }
  read -r w h < <(identify -format '%w %h\n' "$path")
  [ "$w" -ge "$minw" ] && [ "$h" -ge "$minh" ] || problem "$path is ${w}x${h}, smaller than ${minw}x${minh}"
done <<<"$singles"
# The text box draws the two parchments over each other: they must match.
[ "$(identify -format '%wx%h' res/img/parchemin.png)" = "$(identify -format '%wx%h' res/img/parchemin_next.png)" ] ||
  problem "the two parchments differ in size"
# The small scroll's reference (256, 128) is its centre.
[ "$(identify -format '%wx%h' res/img/small_scroll.png)" = "512x256" ] || problem "small_scroll.png is not 512x256"

# The combo tray holds each essence where the bar parks it (screen pixels from the bottom
# left, far end first; the bar draws them 29 pixels across): open just above the essence's
# middle, wood a little under its bottom, in a cup of its own.
tray=res/img/hud/combo_tray.png
grep -q 'combo_tray.png" x="395" y="20"' res/dat/hud.tid || problem "hud.tid moved the combo tray from (395, 20)"
tray_h=$(identify -format '%h' "$tray")
# row_of Y DY: the picture's row (from its top) at Y + DY screen pixels from the bottom.
row_of() { awk -v y="$1" -v dy="$2" -v h="$tray_h" 'BEGIN { printf "%d", 20 + h - (y + dy) }'; }
alpha_at() { convert "$tray" -alpha extract -format "%[fx:u.p{$1,$2}]" info:; }
for seat in 460,78 490,87.5 525,98.2 555,90.6 590,78.6 625,81.4; do
  sx=${seat%,*} sy=${seat#*,}
  open=$(alpha_at $((sx - 395)) "$(row_of "$sy" 3)")
  wood=$(alpha_at $((sx - 395)) "$(row_of "$sy" -19)")
  [ "$open" = "0" ] && [ "$wood" = "1" ] || problem "$tray has no cup for the essence at ($sx, $sy) (alpha $open above, $wood below)"
done

# Every picture is 8-bit RGBA (the game uploads 4 bytes a pixel); pictures drawn over others
# have a transparent corner.
for f in $(find res/img -name '*.png' | sort); do
  # PNG header: bit depth at byte 24, colour type at byte 25 (6 = RGBA).
  [ "$(od -An -tu1 -j24 -N2 "$f" | tr -s ' ')" = " 8 6" ] || problem "$f is not 8-bit RGBA"
  case "$f" in res/img/bg/calm_bay.png | res/img/bg/reef.png | res/img/bg/pirate_waters.png | res/img/bg/storm.png) continue ;; esac
  alpha=$(convert "$f" -alpha extract -format '%[fx:u.p{0,0}]' info:)
  [ "$alpha" = "0" ] || problem "$f has an opaque corner (alpha $alpha)"
done

# Every file the code and the data files name under res/.
named=$( { grep -rhoE '"\./res/(img|snd|fonts)/[^"]+"' engine game main.cpp 2>/dev/null || true; } | tr -d '"'
         { grep -rhoE 'resource="[^"]+"' res/dat/*.tid res/lvl/*.tid 2>/dev/null || true; } | sed 's/resource="//; s/"$//')
named=$(echo "$named" | sort -u)
for f in $named; do [ -f "$f" ] || problem "$f is named but missing"; done

# The authored data files are well-formed XML.
for f in res/dat/hud.tid res/dat/soundPools.tid; do
  xmllint --noout "$f" 2>/dev/null || problem "$f is not well-formed XML"
done

# Fonts, under the names the game opens, covering Latin-1 (the French letters).
for f in res/fonts/4990810_.TTF res/fonts/4990810_.ttf res/fonts/BUDHAND2.TTF; do
  [ -f "$f" ] || { problem "$f is missing"; continue; }
  fc-scan --format '%{charset}\n' "$f" | tr ' ' '\n' | grep -qx 'a0-ff\|[0-9a-f]*-ff\|a0-[0-9a-f]*' ||
    problem "$f does not cover the Latin-1 letters"
done

# Sounds: the ones the game opens, and every pool sound of the sound-pool file.
loops="res/snd/sea/sea.wav res/snd/pirate/boat.wav res/snd/god_speak.wav"
oneShots="res/snd/sea/plouf1.wav res/snd/sea/plouf2.wav res/snd/pirate/crew.wav res/snd/pirate/crew2.wav
res/snd/woosh.wav res/snd/pop.wav res/snd/count.wav res/snd/last.wav res/snd/menu/menu_move.wav
res/snd/menu/menu_pop.wav $(grep -ohE 'resource="[^"]+\.wav"' res/dat/soundPools.tid | sed 's/resource="//; s/"$//')"
[ "$(grep -c '<soundPool ' res/dat/soundPools.tid)" -ge 3 ] || problem "soundPools.tid has fewer than three pools"
for element in earth water air; do
  grep -q "<soundPool name=\"$element\">" res/dat/soundPools.tid || problem "soundPools.tid has no $element pool"
done
# stats FILE: peak, mean step between samples, first sample, last sample
stats() {
  sox "$1" -t dat - | awk '!/^;/ { v = $2 + 0; if (n) { d = v - p; s += (d < 0 ? -d : d) } else f = v
      a = (v < 0 ? -v : v); if (a > m) m = a; p = v; n++ }
      END { printf "%f %f %f %f\n", m, s / (n > 1 ? n - 1 : 1), f, p }'
}
for f in $loops $oneShots; do
  [ -f "$f" ] || { problem "$f is missing"; continue; }
  read -r peak step first last < <(stats "$f")
  awk -v p="$peak" 'BEGIN { exit !(p < 0.98 && p > 0.05) }' || problem "$f peaks at $peak (clipping or near silence)"
  case " $loops " in
    *" $f "*) awk -v a="$first" -v b="$last" -v s="$step" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 3 * s + 0.001) }' ||
      problem "$f loops with a jump of $first - $last (mean step $step)" ;;
    *) awk -v a="$first" -v b="$last" 'BEGIN { exit !(a < 0.01 && a > -0.01 && b < 0.01 && b > -0.01) }' ||
      problem "$f starts or ends with a click ($first, $last)" ;;
  esac
done

[ "$errors" -eq 0 ] || fail "$errors resource problems"
echo "resource test passed"
