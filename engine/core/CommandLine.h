#pragma once

// The player's choices at start-up. The options stand for environment variables, so that the
// game reads one setting however it was given (the option wins over the variable, and both
// over the settings file):
//   --mic NAME        TIDES_MIC       the input device (the default input otherwise)
//   --mic-gain DB     TIDES_MIC_GAIN  the microphone's input gain in dB
//   --window          TIDES_DISPLAY   "window": a window of 1024 x 768
//   --fullscreen      TIDES_DISPLAY   "fullscreen": the whole screen (the default)
//   --list-devices                    prints the input devices and ends the program
//   --help                            prints these options and ends the program
// Returns false when the program should end now. An unknown option, or one without its
// value, is reported and left out; the game goes on.
bool applyCommandLine(int argc, char** argv);
