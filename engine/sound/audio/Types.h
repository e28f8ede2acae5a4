#pragma once

namespace audio {

// Every call answers one of these; the game itself never looks, tests and tools may.
enum Result { OK = 0, ERR_INVALID_PARAM, ERR_FILE, ERR_UNINITIALIZED, ERR_INVALID_HANDLE };

enum InitFlags : unsigned { INIT_NORMAL = 0 };

// How a sound is created; combine with |. Only MODE_LOOP and MODE_USER change what we do:
// the rest say what the caller asked for, and every sound is decoded and mixed in software.
enum Mode : unsigned {
    MODE_DEFAULT = 0,
    MODE_NO_LOOP = 1u << 0,
    MODE_LOOP = 1u << 1,
    MODE_2D = 1u << 2,
    MODE_HARDWARE = 1u << 3,
    MODE_SOFTWARE = 1u << 4,
    MODE_STREAM = 1u << 5,
    MODE_USER = 1u << 6,
};

enum TimeUnit { TIME_MS };

enum SampleFormat { FORMAT_NONE, FORMAT_PCM16 };

// Describes a sound that the program fills itself (MODE_USER).
struct SoundInfo {
    int size = sizeof(SoundInfo);
    unsigned length = 0; // bytes
    int channels = 0;
    int frequency = 0;
    SampleFormat format = FORMAT_NONE;
};

// Asks playSound for any channel that is not playing.
constexpr int FREE_CHANNEL = -1;

enum FftWindow { WINDOW_TRIANGLE };

} // namespace audio
