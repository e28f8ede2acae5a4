# Sung "voices" for the end-to-end tests, made with sox: a fundamental with its first
# harmonics (softer and softer, as in a real voice), a slight vibrato, and quiet around it.
# The microphone takes the first pronounced peak of the spectrum, that is the fundamental.

VOICE_RATE=48000

# voice_note FILE HERTZ AMPLITUDE SECONDS: one held note of a harmonic voice.
voice_note() {
  local file=$1 hz=$2 amp=$3 seconds=$4
  sox -q -r $VOICE_RATE -c 4 -n -b 16 -c 1 "$file" \
    synth "$seconds" sine "$hz" sine "$(echo "$hz * 2" | bc -l)" \
    sine "$(echo "$hz * 3" | bc -l)" sine "$(echo "$hz * 4" | bc -l)" \
    remix "1v$amp,2v$(echo "$amp * 0.5" | bc -l),3v$(echo "$amp * 0.25" | bc -l),4v$(echo "$amp * 0.12" | bc -l)" \
    tremolo 5 10 fade q 0.05 "$seconds" 0.05
}

# voice_quiet FILE SECONDS: silence.
voice_quiet() {
  sox -q -n -r $VOICE_RATE -c 1 -b 16 "$1" trim 0 "$2"
}

# voice_sequence FILE PART...: the parts (made by voice_note or voice_quiet) one after the other.
voice_sequence() {
  local file=$1
  shift
  sox -q "$@" "$file"
}

# The bin a pitch falls in: 8192 bins from 0 to 24000 Hz.
voice_bin() {
  echo "$1 * 8192 / 24000" | bc
}

# voice_choir FILE MIDI PEAK_DB SECONDS: one held note of the General MIDI soundfont's sampled
# choir ("Choir Aahs"), rendered with fluidsynth, mono, its peak at PEAK_DB dBFS.
voice_choir() {
  local file=$1 midi=$2 peak=$3 ms=$(($4 * 1000))
  local mid="$file.mid" raw="$file.raw.wav"
  # One track, 1 tick = 1 ms: program 52, the note on, held, off, a second of release.
  local held
  held=$(printf '\\x%02x\\x%02x' $((0x80 | (ms >> 7))) $((ms & 0x7f)))
  printf "MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xf4MTrk\x00\x00\x00\x11\x00\xc0\x34\x00\x90\\x$(printf %02x "$midi")\x64${held}\x80\\x$(printf %02x "$midi")\x00\x87\x68\xff\x2f\x00" >"$mid"
  fluidsynth -ni -q -g 1 -r $VOICE_RATE -F "$raw" /usr/share/sounds/sf2/FluidR3_GM.sf2 "$mid" >/dev/null 2>&1
  sox -q "$raw" -b 16 -c 1 "$file" remix - gain -n "$peak"
  rm -f "$mid" "$raw"
}
