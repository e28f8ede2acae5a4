#include "engine/sound/audio/EchoCanceller.h"

#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>

#include "engine/sound/audio/EchoReference.h"
#include "engine/sound/audio/Mixer.h"

namespace audio {

namespace {

// The residual stage is the library's noise suppressor, asked for echo only: its noise
// suppression wipes held notes out as steady noise, so it may take at most a decibel. Where
// someone sings over the echo it takes 5 dB, not the library's 15: the short filter leaves
// little to take, and more would take the quieter parts of the voice with it.
SpeexPreprocessState* residualSuppressor(SpeexEchoState* echo, std::size_t hop)
{
    SpeexPreprocessState* state = speex_preprocess_state_init(static_cast<int>(hop), Mixer::sampleRate);
    int off = 0, on = 1, noiseDb = -1, underVoiceDb = -5;
    speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &noiseDb);
    speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_AGC, &off);
    speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DEREVERB, &off);
    speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_ECHO_STATE, echo);
    speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_ECHO_SUPPRESS_ACTIVE, &underVoiceDb);

    return state;
}

int16_t toShort(float sample)
{
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
}

} // namespace

EchoCanceller::EchoCanceller(EchoReference& played, VoiceConditioner& next)
    : played(played), next(next), whole(speex_echo_state_init(static_cast<int>(hop), static_cast<int>(tail))),
      afterDelay(speex_echo_state_init(static_cast<int>(hop), static_cast<int>(tailAfterDelay))), residual(nullptr),
      line(EchoDelay::longest + hop, 0.0f)
{
    int rate = Mixer::sampleRate;
    speex_echo_ctl(whole, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    speex_echo_ctl(afterDelay, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    residual = residualSuppressor(whole, hop);
}

EchoCanceller::~EchoCanceller()
{
    speex_preprocess_state_destroy(residual);
    speex_echo_state_destroy(afterDelay);
    speex_echo_state_destroy(whole);
}

void EchoCanceller::hear(const int16_t* mono, std::size_t count)
{
    while (count > 0) {
        const std::size_t n = std::min(count, hop - filled);
        std::copy(mono, mono + n, heard.begin() + static_cast<long>(filled));
        filled += n;
        mono += n;
        count -= n;
        if (filled == hop) {
            cancelHop();
            filled = 0;
        }
    }
}

void EchoCanceller::cancelHop()
{
    // A jump in the reference is a new path from speakers to microphone; a new delay is one
    // for the short filter only.
    const bool inStep = played.take(reference.data(), hop);
    const bool newDelay = delay.listen(heard.data(), reference.data(), hop);
    if (!inStep)
        speex_echo_state_reset(whole);
    if (newDelay || !inStep)
        restartAfterDelay();
    const bool handedOver = learnt >= learningHops;
    if (!handedOver) {
        std::transform(reference.begin(), reference.end(), playedHop.begin(), toShort);
        speex_echo_cancellation(whole, heard.data(), playedHop.data(), cleaned.data());
    }
    holdBack();
    if (delay.isKnown()) {
        std::transform(heldBack.begin(), heldBack.end(), playedHop.begin(), toShort);
        speex_echo_cancellation(afterDelay, heard.data(), playedHop.data(), handedOver ? cleaned.data() : learning.data());
        if (!handedOver && ++learnt == learningHops)
            speex_preprocess_ctl(residual, SPEEX_PREPROCESS_SET_ECHO_STATE, afterDelay);
    }
    speex_preprocess_run(residual, cleaned.data());
    next.hear(cleaned.data(), hop);
}

// The short filter learns again; the long one cancels meanwhile.
void EchoCanceller::restartAfterDelay()
{
    speex_echo_state_reset(afterDelay);
    learnt = 0;
    speex_preprocess_ctl(residual, SPEEX_PREPROCESS_SET_ECHO_STATE, whole);
}

// The reference of this hop as it was played the delay (less a little) before.
void EchoCanceller::holdBack()
{
    for (std::size_t i = 0; i < hop; ++i)
        line[(lineAt + i) % line.size()] = reference[i];
    lineAt = (lineAt + hop) % line.size();
    const std::size_t lag = delay.getLag() > earlier ? delay.getLag() - earlier : 0;
    const std::size_t from = lineAt + line.size() - hop - std::min(lag, EchoDelay::longest);
    for (std::size_t i = 0; i < hop; ++i)
        heldBack[i] = line[(from + i) % line.size()];
}

} // namespace audio
