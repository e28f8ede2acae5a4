/*
 * Asks the desktop's sound server which sources can be recorded from, and picks one by a player's
 * words. The query blocks its caller: it connects, learns the default source, then collects the
 * list, turning a private main loop by hand so that the callbacks run on the calling thread. One
 * two-second deadline covers all of these steps.
 */
#include "engine/sound/audio/PulseSources.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace audio {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Asks the server for its sources on a private main loop, and waits for the answers.
class SourceQuery {
public:
    SourceQuery() : loop(pa_mainloop_new()) {}
    ~SourceQuery()
    {
        // The context uses the loop's API, so it is let go before the loop is freed.
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_mainloop_free(loop);
    }
    // The destructor frees the loop and the context, and a copy would free them again.
    SourceQuery(const SourceQuery&) = delete;
    SourceQuery& operator=(const SourceQuery&) = delete;

    std::optional<std::vector<PulseSource>> run()
    {
        if (!connect())
            return std::nullopt;
        // The default source must be known before the list arrives, as takeSource keeps a monitor
        // only if it is the default. If time runs out in either wait, the result is whatever
        // sources have arrived, perhaps none, not nullopt.
        wait(pa_context_get_server_info(context, takeServer, this));
        wait(pa_context_get_source_info_list(context, takeSource, this));
        return sources;
    }

private:
    // A machine without a server says so at once; none is started for the game.
    bool connect()
    {
        context = pa_context_new(pa_mainloop_get_api(loop), "Torvex");
        if (!context || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY)
                return true;
            if (!PA_CONTEXT_IS_GOOD(state) || !iterate())
                return false;
        }
    }

    void wait(pa_operation* operation)
    {
        if (!operation)
            return;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && iterate()) {
        }
        pa_operation_unref(operation);
    }

    // One round of the loop; false once the server has had its time: the game's frame waits
    // on it, and a server that hangs must not hang the game.
    bool iterate()
    {
        // What is left of the time for the whole query: if connecting took 1.5 seconds, both
        // answers share the remaining 0.5. The loop takes its timeout in microseconds.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        return pa_mainloop_prepare(loop, static_cast<int>(left)) >= 0 && pa_mainloop_poll(loop) >= 0 &&
               pa_mainloop_dispatch(loop) >= 0;
    }

    static void takeServer(pa_context*, const pa_server_info* info, void* self)
    {
        if (info && info->default_source_name)
            static_cast<SourceQuery*>(self)->defaultSource = info->default_source_name;
    }

    static void takeSource(pa_context*, const pa_source_info* info, int end, void* self)
    {
        auto* query = static_cast<SourceQuery*>(self);
        // The last call for a list carries a nonzero end, and no source with it.
        if (end || !info || !info->name)
            return;
        if (info->monitor_of_sink != PA_INVALID_INDEX && query->defaultSource != info->name)
            return;
        query->sources.push_back({info->name, info->description ? info->description : info->name});
    }

    using Clock = std::chrono::steady_clock;
    pa_mainloop* loop;
    pa_context* context = nullptr;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    std::string defaultSource;
    std::vector<PulseSource> sources;
};

} // namespace

std::optional<std::vector<PulseSource>> listPulseSources()
{
    return SourceQuery().run();
}

// The result points into the caller's vector, so it is good only while that vector lives
// unchanged.
const PulseSource* findPulseSource(const std::vector<PulseSource>& sources, const std::string& words)
{
    if (words.empty())
        return nullptr;
    // Exact matches get a pass of their own, so that "Mic" finds the source of that name even when
    // "Mic 2" is listed before it.
    for (const PulseSource& source : sources)
        if (source.description == words || source.name == words)
            return &source;
    const PulseSource* partly = nullptr;
    int matches = 0;
    for (const PulseSource& source : sources) {
        if (lower(source.description).find(lower(words)) != std::string::npos) {
            partly = &source;
            ++matches;
        }
    }
    return matches == 1 ? partly : nullptr;
}

} // namespace audio
