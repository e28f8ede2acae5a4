/*
 * Checks that sounds made from one unchanged file share a single decoded copy, when that copy goes
 * away, and that keeping it as 16 bits leaves the mix unaltered. The fixture makes, plays and
 * mixes sounds on a manually clocked system, and reads the number and size of the decoded copies
 * from it. Those totals outlive a single test, so the tests compare with a count taken beforehand,
 * after settle() where leftovers would disturb it. A copy is held by the sounds made on it and by
 * voices still playing it; update() has to run before a freed copy can be expected to leave the
 * count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sound/audio/System.h"
#include "support/AudioSupport.h"

namespace {

struct SharedFramesTest : ::testing::Test {
    audio::System* system = manualSoundSystem();

    audio::Sound* make(const std::string& path, unsigned mode = audio::MODE_NO_LOOP)
    {
        audio::Sound* sound = nullptr;
        system->createSound(path.c_str(), mode | audio::MODE_SOFTWARE, nullptr, &sound);
        return sound;
    }

    // There is no path to decode, so the SoundInfo alone gives the buffer its size and format:
    // 9600 mono frames, 0.2 seconds at 48 kHz.
    audio::Sound* makeUser()
    {
        audio::SoundInfo info;
        info.length = 9600;
        info.channels = 1;
        info.frequency = 48000;
        info.format = audio::FORMAT_PCM16;
        audio::Sound* sound = nullptr;
        system->createSound(nullptr, audio::MODE_USER | audio::MODE_LOOP, &info, &sound);
        return sound;
    }

    audio::Channel play(audio::Sound* sound)
    {
        audio::Channel channel;
        system->playSound(audio::FREE_CHANNEL, sound, false, &channel);
        return channel;
    }

    static bool playing(audio::Channel& channel)
    {
        // Starts as false, so a channel that reports nothing counts as not playing.
        bool p = false;
        channel.isPlaying(&p);
        return p;
    }

    std::vector<float> mix(std::size_t frames)
    {
        std::vector<float> out(2 * frames);
        system->advance(frames, out.data());
        return out;
    }

    // Frees whatever earlier tests left to finish: each test then starts from what it sees.
    void settle()
    {
        // Two seconds at 48 kHz, longer than the one-second sounds used here. The mix comes first
        // because a voice still playing keeps its frames, and update() could then not free them.
        mix(96000);
        system->update();
    }

    std::size_t copies() const { return system->getDecodedFiles().getCount(); }
    std::size_t bytes() const { return system->getDecodedFiles().getBytes(); }
};

const std::string& splashPath()
{
    // Written on the first call only: a second write would make it a new file to the system, and
    // the sharing between sounds would be lost.
    static const std::string p = writeWav("splash.wav", sine(700, 0.5f, 4800));
    return p;
}

} // namespace

TEST_F(SharedFramesTest, SoundsOfOneFileShareOneDecodedCopyKeptAs16Bits)
{
    settle();
    const std::size_t before = copies();
    const std::size_t beforeBytes = bytes();
    audio::Sound* a = make(splashPath());
    // Another spelling of the same file is the same file.
    const std::string folder = splashPath().substr(0, splashPath().rfind('/'));
    audio::Sound* b = make(folder + "/./splash.wav");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "each caller still has a sound of its own to give back";
    EXPECT_TRUE(a->sharesFramesWith(*b));
    EXPECT_EQ(copies(), before + 1);
    // For this mono file that is 4801 * 2 = 9602 bytes, added once although two sounds were made.
    EXPECT_EQ(bytes(), beforeBytes + (4800 + 1) * sizeof(int16_t)) << "16-bit samples and one guard frame";
    system->releaseSound(a);
    system->releaseSound(b);
}

// Sharing needs the same file and the same loop mode. Each case is compared with one plain sound
// that stays alive throughout, so its copy is there to be shared if the lookup matched too much.
TEST_F(SharedFramesTest, DifferentFilesLoopingModesAndUserSoundsEachHaveTheirOwn)
{
    const std::string other = writeWav("other.wav", sine(700, 0.5f, 4800));
    audio::Sound* plain = make(splashPath());
    struct Case {
        const char* what;
        audio::Sound* sound;
    };
    // The looping copy's guard frame is the first frame, not the last: its frames differ.
    for (const Case& c : {Case{"another file", make(other)}, Case{"looping", make(splashPath(), audio::MODE_LOOP)},
                          Case{"user sound", makeUser()}}) {
        ASSERT_TRUE(c.sound) << c.what;
        EXPECT_FALSE(c.sound->sharesFramesWith(*plain)) << c.what;
        system->releaseSound(c.sound);
    }
    // Two buffers of identical description must still be separate, because what is recorded into
    // one would otherwise be heard in the other.
    audio::Sound* user = makeUser();
    audio::Sound* user2 = makeUser();
    EXPECT_FALSE(user->sharesFramesWith(*user2));
    for (audio::Sound* s : {plain, user, user2})
        system->releaseSound(s);
}

TEST_F(SharedFramesTest, GivingBackOneKeepsTheOtherPlayingAndTheLastFreesTheCopy)
{
    settle();
    const std::size_t before = copies();
    const std::size_t beforeBytes = bytes();
    // Rounded to whole steps of 1/32768, which 16-bit samples hold exactly; only then can the
    // mixed output be compared with EXPECT_EQ instead of a tolerance.
    std::vector<float> tone = sine(1000, 0.5f, 48000);
    for (float& s : tone)
        s = std::round(s * 32768.0f) / 32768.0f;
    const std::string path = writeWav("long.wav", tone);
    audio::Sound* first = make(path);
    audio::Sound* second = make(path);
    audio::Channel heard = play(second);
    system->releaseSound(first);
    system->update();
    EXPECT_EQ(copies(), before + 1);
    std::vector<float> out = mix(480);
    // The output is interleaved, so the left sample of frame 100 is at index 200.
    EXPECT_EQ(out[2 * 100], tone[100]) << "the other sound plays its frames unchanged";

    // Given back while playing: the copy stays until the voice ends, then goes.
    system->releaseSound(second);
    system->update();
    EXPECT_TRUE(playing(heard));
    EXPECT_EQ(copies(), before + 1);
    out = mix(480);
    // The first block used up 480 frames, so frame 100 of this one is frame 480 + 100 = 580 of the
    // tone: the voice went on without a jump after its sound was given back.
    EXPECT_EQ(out[2 * 100], tone[580]);
    // 960 of the 48000 frames have been played, so this runs past the end and the voice lets go of
    // the copy; the update then removes it.
    mix(48000);
    system->update();
    EXPECT_EQ(copies(), before);
    EXPECT_EQ(bytes(), beforeBytes);
}

TEST_F(SharedFramesTest, AFileWrittenAgainIsDecodedAgain)
{
    const std::string path = writeWav("rewritten.wav", sine(1000, 0.5f, 4800));
    audio::Sound* old = make(path);
    // The same name with half the amplitude, written while the old sound is still alive: a lookup
    // by path alone would hand out the old frames.
    writeWav("rewritten.wav", sine(1000, 0.25f, 4800));
    audio::Sound* fresh = make(path);
    EXPECT_FALSE(fresh->sharesFramesWith(*old));
    // Frame 12 is a quarter period of 1 kHz at 48 kHz, where the sine is 1, so the two sounds must
    // read about 0.25 and 0.5.
    EXPECT_NEAR(fresh->at(12, 0), 0.25 * std::sin(2 * M_PI * 1000 * 12 / 48000.0), 1e-4);
    EXPECT_NEAR(old->at(12, 0), 0.5 * std::sin(2 * M_PI * 1000 * 12 / 48000.0), 1e-4);
    system->releaseSound(old);
    system->releaseSound(fresh);
}

// The game records only into its user buffer, but any sound may be recorded into: the other
// sounds of that file, and those made from it later, still play the file.
TEST_F(SharedFramesTest, RecordingIntoAFileSoundLeavesTheFileToTheOthers)
{
    audio::Sound* target = make(splashPath());
    audio::Sound* other = make(splashPath());
    const float before = other->at(10, 0);
    system->recordStart(target, false);
    // 8192 / 32768 = 0.25, the value expected back from the target. The 100 samples cover frame
    // 10, which is the one compared.
    const std::vector<int16_t> heard(100, 8192);
    system->getMixer().record(heard.data(), heard.size());
    system->recordStop();
    EXPECT_EQ(target->at(10, 0), 0.25f);
    EXPECT_EQ(other->at(10, 0), before);
    audio::Sound* later = make(splashPath());
    EXPECT_TRUE(later->sharesFramesWith(*other));
    EXPECT_FALSE(later->sharesFramesWith(*target));
    for (audio::Sound* s : {target, other, later})
        system->releaseSound(s);
}

// 16-bit storage must not change a single sample of the mix: the same values kept as floats
// (a float file) and as 16 bits (a 16-bit file) mix identically, whatever the rate, pan,
// volume, channels and looping, and give the same spectrum. The fastest cases read more
// frames per block than the mixer converts at once.
TEST_F(SharedFramesTest, SixteenBitFramesMixExactlyAsFloatFramesDo)
{
    struct Case {
        int channels;
        int rate;
        float speed, volume, pan;
        bool loop;
    };
    // The two cases that do not loop stay within the 12000 frames of the file: 9000 output frames
    // read 9000 of them at 48000 Hz, and about 5400 at 22050 Hz and speed 1.31. The last case
    // reads about 5.5 frames for each output frame and so wraps around several times.
    const Case cases[] = {{1, 48000, 1.0f, 1.0f, 0.0f, false}, {1, 44100, 0.73f, 0.6f, -0.4f, true},
                          {2, 48000, 1.9f, 0.9f, 0.7f, true},  {2, 22050, 1.31f, 0.35f, -1.0f, false},
                          {1, 48000, 2.5f, 0.8f, 1.0f, true},  {1, 48000, 4.5f, 0.5f, 0.2f, true},
                          {2, 44100, 6.0f, 0.7f, -0.3f, true}};
    for (const Case& c : cases) {
        std::vector<float> samples = voice(311, {0.4f, 0.2f, 0.1f}, 12000 * static_cast<std::size_t>(c.channels), c.rate);
        for (float& s : samples)
            s = std::round(s * 32768.0f) / 32768.0f;
        const unsigned mode = c.loop ? audio::MODE_LOOP : audio::MODE_NO_LOOP;
        std::vector<std::vector<float>> mixes;
        std::vector<std::vector<float>> spectra;
        std::vector<std::size_t> sizes;
        for (WavSamples stored : {WavSamples::Pcm16, WavSamples::Float}) {
            // Taken anew for each format, so that the difference is the size of this one copy.
            const std::size_t bytesBefore = bytes();
            audio::Sound* sound = make(writeWav("same.wav", samples, c.channels, c.rate, stored), mode);
            ASSERT_TRUE(sound);
            sizes.push_back(bytes() - bytesBefore);
            audio::Channel channel = play(sound);
            channel.setFrequency(static_cast<float>(c.rate) * c.speed);
            channel.setVolume(c.volume);
            channel.setPan(c.pan);
            mixes.push_back(mix(9000));
            spectra.emplace_back(8192);
            channel.getSpectrum(spectra.back().data(), 8192, 0, audio::WINDOW_TRIANGLE);
            // Stopped before it is given back: a voice still playing would keep the frames and be
            // heard in the next mix.
            channel.stop();
            system->releaseSound(sound);
        }
        const std::string what = std::to_string(c.channels) + " channels at " + std::to_string(c.rate);
        EXPECT_EQ(mixes[0], mixes[1]) << what;
        EXPECT_EQ(spectra[0], spectra[1]) << what;
        // Pcm16 is stored first, so sizes[0] is the 16-bit copy. In mono that is 12001 * 2 = 24002
        // bytes against 12001 * 4 = 48004, guard frame included.
        EXPECT_EQ(2 * sizes[0], sizes[1]) << what << ": 16 bits take half the room";
    }
}
