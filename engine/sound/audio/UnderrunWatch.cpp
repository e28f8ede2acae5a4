/*
 * Decides when new underruns call for a longer output buffer.
 */
#include "engine/sound/audio/UnderrunWatch.h"

#include <algorithm>

namespace audio {

double UnderrunWatch::longerLatency()
{
    if (latency >= longestLatency || getUnderruns() - actedOn < underrunsPerStep)
        return 0;
    // Seven new underruns at once still cause one doubling.
    actedOn = getUnderruns();
    latency = std::min(2 * latency, longestLatency);
    return latency;
}

} // namespace audio
