#pragma once

#include <atomic>

namespace audio {

// Counts the output's underruns from the audio callback and tells the main thread when the
// stream should be reopened with a longer buffer. Through PulseAudio's ALSA plug-in an underrun
// costs far more than the late block: the stream is made anew and takes from a tenth of a
// second to over a second to sound again, so a machine too busy to keep a short buffer fed is
// heard dropping out again and again. Each step doubles the buffer, up to a limit.
class UnderrunWatch {
public:
    static constexpr int underrunsPerStep = 3;
    static constexpr double longestLatency = 0.512;

    explicit UnderrunWatch(double latency) : latency(latency) {}

    // From the audio callback, for each block: whether the device flagged it as late. A run of
    // flagged blocks is one underrun. Lock-free, allocates nothing.
    void hear(bool underflow)
    {
        if (underflow && !lastFlagged)
            underruns.fetch_add(1, std::memory_order_relaxed);
        lastFlagged = underflow;
    }

    // From the main thread: the longer buffer (seconds) to reopen the stream with once
    // underrunsPerStep more underruns came since the last step, else 0. A step is taken as
    // asked: it becomes the watch's latency.
    double longerLatency();

    int getUnderruns() const { return underruns.load(std::memory_order_relaxed); }
    double getLatency() const { return latency; }

private:
    std::atomic<int> underruns{0};
    bool lastFlagged = false; // the callback's own
    int actedOn = 0;          // the main thread's: underruns that already led to a step
    double latency;
};

} // namespace audio
