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
