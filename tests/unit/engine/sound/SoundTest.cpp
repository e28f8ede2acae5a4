#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/sound/PitchedSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/audio/System.h"
#include "support/AudioSupport.h"

namespace {

// A plain Sound on a file, for the hardware mode that PitchedSound never uses.
struct FileSound : Sound {
    explicit FileSound(const std::string& path) : Sound(path) {}
};

struct SoundTest : ::testing::Test {
    audio::System* system = manualSoundSystem();

    // Mixes `frames` frames and returns them, interleaved stereo.
    std::vector<float> mix(std::size_t frames)
    {
        std::vector<float> out(2 * frames);
        system->advance(frames, out.data());
        return out;
    }

    static float peak(const std::vector<float>& stereo, int side)
    {
        float m = 0;
        for (std::size_t i = static_cast<std::size_t>(side); i < stereo.size(); i += 2)
            m = std::max(m, std::fabs(stereo[i]));
        return m;
    }
};

// A 1 kHz tone at half scale: loud enough to measure, far from clipping.
const std::vector<float>& tone()
{
    static const std::vector<float> t = sine(1000, 0.5f, 48000);
    return t;
}

const std::string& tonePath()
{
    static const std::string p = writeWav("tone.wav", tone());
    return p;
}

} // namespace

TEST_F(SoundTest, VolumeAndPanSetTheGainOfEachSide)
{
    struct Case { float volume, pan, left, right; };
    for (const Case& c : {Case{0.5f, -1, 0.5f, 0}, Case{1, 0, 1, 1}, Case{1, 1, 0, 1}, Case{0.8f, 0.5f, 0.4f, 0.8f},
                          Case{0.0f, 0, 0, 0}}) {
        PitchedSound s(tonePath(), false);
        s.setVolume(c.volume);
        s.setPan(c.pan);
        s.play();
        const std::vector<float> out = mix(480);
        // The tone's own peak over 480 frames (ten periods) is 0.5, within 16-bit rounding.
        EXPECT_NEAR(peak(out, 0), 0.5f * c.left, 1e-3) << c.volume << " " << c.pan;
        EXPECT_NEAR(peak(out, 1), 0.5f * c.right, 1e-3) << c.volume << " " << c.pan;
        EXPECT_TRUE(s.isPlaying()) << "volume 0 silences but keeps playing";
    }
}

TEST_F(SoundTest, ValuesOutsideTheirRangeChangeNothing)
{
    PitchedSound s(tonePath(), false);
    s.setVolume(0.5f);
    s.setPan(-1);
    s.play();
    for (float v : {1.5f, -0.1f, NAN})
        s.setVolume(v);
    for (float p : {1.01f, -1.01f, NAN})
        s.setPan(p);
    EXPECT_FLOAT_EQ(s.getVolume(), 0.5f);
    const std::vector<float> out = mix(480);
    EXPECT_NEAR(peak(out, 0), 0.25f, 1e-3);
    EXPECT_EQ(peak(out, 1), 0.0f);
}

TEST_F(SoundTest, SettingVolumeOrPanResumesAPausedSound)
{
    PitchedSound s(tonePath(), false);
    s.play();
    s.togglePause();
    EXPECT_EQ(peak(mix(480), 0), 0.0f);
    s.setVolume(1);
    EXPECT_GT(peak(mix(480), 0), 0.4f);
    s.togglePause();
    s.setPan(0);
    EXPECT_GT(peak(mix(480), 0), 0.4f);
    s.togglePause();
    s.togglePause();
    EXPECT_GT(peak(mix(480), 0), 0.4f);
}

TEST_F(SoundTest, PitchFactorTwoPlaysTwiceAsFastAndScalesPositionAndLength)
{
    PitchedSound s(tonePath(), false);
    s.setPitchFactor(2);
    s.play();
    EXPECT_EQ(s.getLength(), 2000u);
    mix(12000); // a quarter second: half of the sound at double speed
    EXPECT_EQ(s.getPosition(), 1000u);
    // An octave up: 2 kHz crosses zero 4000 times a second, so 480 frames hold about 40 crossings.
    const std::vector<float> out = mix(480);
    int crossings = 0;
    for (std::size_t i = 2; i < out.size(); i += 2)
        crossings += (out[i - 2] < 0) != (out[i] < 0);
    EXPECT_NEAR(crossings, 40, 1);
    s.setPitchFactor(1); // not until the next play
    mix(11520);
    EXPECT_FALSE(s.isPlaying()) << "one second of sound lasts half a second at factor 2";
}

TEST_F(SoundTest, SoftwareSoundsLoopHardwareSoundsDoNot)
{
    PitchedSound looping(tonePath(), true);
    FileSound hardware(tonePath());
    hardware.load(false, true);
    hardware.setVolume(0.5f); // together below the mix's ceiling, so that nothing is limited
    looping.play();
    hardware.play();
    mix(48000 + 4800);
    const std::vector<float> out = mix(480);
    // Only the looping sound is left, a tenth of a second into its second round, at full volume.
    EXPECT_NEAR(out[200], tone()[4900], 1e-3);
    EXPECT_NEAR(peak(out, 0), 0.5f, 1e-3);
    EXPECT_TRUE(looping.isPlaying());
    looping.stop();
    EXPECT_FALSE(looping.isPlaying());
    EXPECT_EQ(peak(mix(480), 0), 0.0f);
}

TEST_F(SoundTest, EachPlayTakesANewChannelAndTheOldOnePlaysOn)
{
    PitchedSound s(tonePath(), false);
    s.setVolume(0.8f); // two of them stay below the mix's ceiling
    s.play();
    s.play();
    EXPECT_NEAR(peak(mix(480), 0), 0.8f, 2e-3) << "two voices of the same tone add up";
    s.stop();
    EXPECT_NEAR(peak(mix(480), 0), 0.4f, 1e-3) << "stop reaches only the newest voice";
    s.setVolume(0);
    EXPECT_NEAR(peak(mix(480), 0), 0.4f, 1e-3);
    mix(48000);
}

TEST_F(SoundTest, AStaleChannelCannotTouchTheSoundThatTookItsVoice)
{
    const std::string shortPath = writeWav("short.wav", sine(1000, 0.5f, 480));
    PitchedSound first(shortPath, false);
    first.play();
    mix(960); // over: its voice is free again
    EXPECT_FALSE(first.isPlaying());
    PitchedSound second(tonePath(), false);
    second.play();
    first.stop();
    first.setVolume(0.25f);
    first.togglePause();
    EXPECT_TRUE(second.isPlaying());
    EXPECT_NEAR(peak(mix(480), 0), 0.5f, 1e-3);
}

TEST_F(SoundTest, AllChannelsBusyStealsTheOldest)
{
    const std::string path = writeWav("quiet.wav", sine(1000, 0.001f, 48000));
    std::vector<std::unique_ptr<PitchedSound>> sounds;
    for (int i = 0; i < system->getChannelCount() + 1; ++i) {
        sounds.push_back(std::make_unique<PitchedSound>(path, false));
        sounds.back()->play();
    }
    EXPECT_FALSE(sounds.front()->isPlaying());
    EXPECT_TRUE(sounds[1]->isPlaying());
    EXPECT_TRUE(sounds.back()->isPlaying());
}

TEST_F(SoundTest, MissingOrBrokenFilesSayWhyAndPlayNothing)
{
    const std::string broken = writeWav("broken.wav", {});
    std::ofstream(broken) << "not a sound at all";
    for (const std::string& path : {std::string("./res/snd/no-such-sound.wav"), broken}) {
        ::testing::internal::CaptureStdout();
        PitchedSound s(path, true);
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(path), std::string::npos) << said;
        s.play();
        s.togglePause();
        s.setVolume(0.5f);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(s.getLength(), 0u);
        EXPECT_EQ(s.getPosition(), 0u);
        EXPECT_EQ(peak(mix(480), 0), 0.0f);
    }
}

TEST_F(SoundTest, ASoundThatNeverPlayedIgnoresEveryCall)
{
    PitchedSound s(tonePath(), false);
    s.stop();
    s.togglePause();
    s.setVolume(0.3f);
    s.setPan(0.3f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.getPosition(), 0u);
    EXPECT_EQ(s.getLength(), 1000u);
    EXPECT_FLOAT_EQ(s.getVolume(), 0.3f);
    EXPECT_EQ(s.getClassName(), "Sound");
}

TEST_F(SoundTest, StereoFilesAndOtherRatesPlayAtTheirOwnSpeed)
{
    // Left a tone, right silent, at 24 kHz: half a second lasts half a second.
    std::vector<float> stereo;
    for (float v : sine(1000, 0.5f, 12000, 24000)) {
        stereo.push_back(v);
        stereo.push_back(0);
    }
    PitchedSound s(writeWav("stereo.wav", stereo, 2, 24000), false);
    EXPECT_EQ(s.getLength(), 500u);
    s.play();
    const std::vector<float> out = mix(480);
    EXPECT_NEAR(peak(out, 0), 0.5f, 2e-3);
    EXPECT_EQ(peak(out, 1), 0.0f);
    mix(24000 - 480 - 10);
    EXPECT_TRUE(s.isPlaying());
    mix(20);
    EXPECT_FALSE(s.isPlaying());
}

// Each level makes its sounds anew, so a deleted sound must not stay in memory for good;
// but what was started on it still plays to its end, as if the sound were still there.
TEST_F(SoundTest, ADeletedSoundPlaysOnToItsEndAndIsThenFreed)
{
    system->update(); // frees what earlier tests gave back: the count is then this test's own
    const std::size_t before = system->getSoundCount();
    auto* s = new PitchedSound(tonePath(), false);
    s->play();
    s->play();
    EXPECT_EQ(system->getSoundCount(), before + 1);
    delete s;
    system->update();
    EXPECT_NEAR(peak(mix(480), 0), 0.5f, 1e-3) << "the earlier playback goes on";
    EXPECT_EQ(system->getSoundCount(), before + 1);
    mix(48000);
    system->update();
    EXPECT_EQ(system->getSoundCount(), before);
}

TEST_F(SoundTest, ARecordingBufferGivenBackIsKeptUntilTheRecordingStops)
{
    system->update();
    const std::size_t before = system->getSoundCount();
    audio::SoundInfo info;
    info.length = 96000;
    info.channels = 1;
    info.frequency = 48000;
    info.format = audio::FORMAT_PCM16;
    audio::Sound* buffer = nullptr;
    ASSERT_EQ(system->createSound(nullptr, audio::MODE_USER | audio::MODE_SOFTWARE | audio::MODE_LOOP, &info, &buffer),
              audio::OK);
    system->recordStart(buffer, true);
    EXPECT_EQ(system->releaseSound(buffer), audio::OK);
    EXPECT_EQ(system->releaseSound(buffer), audio::ERR_INVALID_PARAM) << "given back once only";
    system->update();
    EXPECT_EQ(system->getSoundCount(), before + 1);
    const std::vector<int16_t> heard(4800, 1000);
    system->getMixer().record(heard.data(), heard.size());
    system->recordStop();
    system->update();
    EXPECT_EQ(system->getSoundCount(), before);
}

// The player's volume scales everything played, in dB, down to silence at the lowest step; a
// microphone cannot be changed in a run that hears no sound card, and the one in use stays.
TEST_F(SoundTest, TheVolumeScalesTheMixAndAMicrophoneNeedsACard)
{
    struct Case { float db, gain, kept; };
    for (const Case& c : {Case{0, 1, 0}, Case{-12, 0.2512f, -12}, Case{6, 1, 0}, Case{-44, 0.00631f, -44},
                          Case{audio::System::lowestVolumeDb, 0, audio::System::lowestVolumeDb},
                          Case{-90, 0, audio::System::lowestVolumeDb}}) {
        system->setVolumeDb(c.db);
        EXPECT_FLOAT_EQ(system->getVolumeDb(), c.kept) << c.db;
        PitchedSound s(tonePath(), false);
        s.play();
        EXPECT_NEAR(peak(mix(480), 0), 0.5f * c.gain, 1e-3) << c.db;
    }
    system->setVolumeDb(0);

    const std::string before = system->getMicrophone();
    std::string why;
    EXPECT_FALSE(system->setMicrophone("USB microphone", &why));
    EXPECT_EQ(why, "the game hears no sound card in this run");
    EXPECT_EQ(system->getMicrophone(), before);
    system->setMicGain(55);
    EXPECT_FLOAT_EQ(system->getMicGain(), 40) << "the gain keeps within the conditioner's reach";
    system->setMicGain(0);
}
