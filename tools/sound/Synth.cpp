/*
 * Generates, filters, shapes and layers samples, then saves them as files. A loop is rendered
 * longer than needed and folded by loop(); finished sounds go to write(), which has master() set
 * their level before saving. Noise and Biquad carry state from one sample to the next, so samples
 * must be produced in order.
 */
#include "sound/Synth.h"

#include "sound/Loudness.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace snd {

float Noise::next() {
    // A state of zero would stay zero forever; the + 1 in the constructor keeps a seed of 0 away
    // from it.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

void Biquad::tune(double frequency, double q) {
    // The cap of 21600 Hz stays below half the sample rate. Only coefficients change here: the
    // sample history is kept, so retuning mid-sound does not restart the filter.
    double w = 2 * M_PI * std::min(frequency, rate * 0.45) / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    double a0 = 1 + alpha;
    switch (kind) {
    case LowPass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
    case HighPass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
    case BandPass: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    b0 /= a0; b1 /= a0; b2 /= a0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
}

float Biquad::process(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1; x1 = x;
    y2 = y1; y1 = y;
    return static_cast<float>(y);
}

void mix(Samples& dst, const Samples& src, int offset, float gain, bool wrap) {
    const int n = static_cast<int>(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        int j = offset + static_cast<int>(i);
        // In a 4 s loop, a 0.8 s sound placed at 3.5 s has its last 0.3 s land at the start. A
        // negative index stays negative under % and is dropped below.
        if (wrap) j %= n;
        if (j >= 0 && j < n) dst[j] += gain * src[i];
    }
}

void fadeEnds(Samples& x, double inSeconds, double outSeconds) {
    const int in = std::min<int>(frames(inSeconds), x.size()), out = std::min<int>(frames(outSeconds), x.size());
    for (int i = 0; i < in; ++i) x[i] *= 0.5f - 0.5f * std::cos(M_PI * i / in);
    for (int i = 0; i < out; ++i) x[x.size() - 1 - i] *= 0.5f - 0.5f * std::cos(M_PI * i / out);
}

double targetDb(Kind kind) {
    switch (kind) {
    // At the speakers, after the audio layer's output gain of +18 dB:
    case Kind::Backdrop: return -13;  // at the game's 0.08 to 0.1: -17 to -15 dB (the sea -21 dB RMS)
    case Kind::Nearby: return -15;    // at 0.08, where the sea has ducked under them, about as loud as it
    case Kind::Effect: return -27;    // at 0.3 to 0.4: -20 to -17 dB
    case Kind::Cue: return -35;       // at full volume: -17 dB
    }
    return -35;
}

void master(Samples& x, Kind kind, const std::string& name) {
    const double loudness = loudestDb(x.data(), x.size(), 1, rate);
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    double gainDb = targetDb(kind) - loudness;
    const double peakDb = 20 * std::log10(peak) + gainDb;
    // A backdrop measured at -30 dB asks for +17 dB; with its peak at -10 dB that would reach +7,
    // so the gain is cut by 8 to +9 and the peak lands on -1.
    if (peakDb > peakCeilingDb) {
        std::printf("soundgen: %s peaks too high for its target; kept %.1f dB quieter\n", name.c_str(),
                    peakDb - peakCeilingDb);
        gainDb -= peakDb - peakCeilingDb;
    }
    const float g = static_cast<float>(std::pow(10.0, gainDb / 20));
    for (float& v : x) v *= g;
}

Samples loop(const Samples& x, int length) {
    Samples y(x.begin(), x.begin() + length);
    const int overlap = static_cast<int>(x.size()) - length;
    for (int i = 0; i < overlap; ++i) {
        double t = (i + 0.5) / overlap;
        // At i = 0 the cosine is near 1, so y starts close to x[length], the sample that followed
        // y's last one; by the end of the overlap almost only x[i] remains. The overlap must not
        // exceed length.
        y[i] = static_cast<float>(x[i] * std::sin(t * M_PI / 2) + x[length + i] * std::cos(t * M_PI / 2));
    }
    return y;
}

void write(const std::string& path, Samples x, Kind kind) {
    master(x, kind, path);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::printf("soundgen: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return;
    }
    sf_writef_float(f, x.data(), static_cast<sf_count_t>(x.size()));
    sf_close(f);
}

double decay(double t, double timeConstant) { return std::exp(-t / timeConstant); }

double hump(double t, double length) {
    if (t <= 0 || t >= length) return 0;
    return std::sin(M_PI * t / length);
}

}  // namespace snd
