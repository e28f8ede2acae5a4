/*
 * Checks single essences against sound pools written to a temporary file, with a listener at the
 * origin. Two clocks run apart: update takes a tick in milliseconds for the animation and the pace
 * of sound updates, while sounds play on only when the test advances the mixer. The distance to
 * the listener sets both the volume and the strength of the bob. Pools and image are shared
 * between essences, so a test that needs other settings calls start while it has no essence alive.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/sound/PitchedSound.h"
#include "engine/sound/audio/System.h"
#include "game/voice/SoundPool.h"
#include "game/world/Essence.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"

namespace {

// One second of a quiet tone: long enough to be in the middle of, short enough to end.
const std::string& secondOfTone(int n)
{
    static std::map<int, std::string> paths;
    if (!paths.count(n))
        paths[n] = writeWav("essence" + std::to_string(n) + ".wav", sine(300 + 100 * n, 0.2f, 48000));
    return paths[n];
}

// Attributes for the pool file. crossfadingSpeed is how many milliseconds two sounds overlap, 0
// meaning not at all; beyond maxDist an essence is silent.
struct Pools {
    float pitchRange = 1;
    int crossfadingSpeed = 500;
    float maxDist = 800;
    bool air = true;
};

std::string poolsFile(const Pools& p)
{
    // The process id keeps test processes running side by side from overwriting each other's file.
    // The stream closes on return, before the caller reads the path.
    const std::string path = testing::TempDir() + "essencePools" + std::to_string(getpid()) + ".tid";
    std::ofstream f(path);
    f << "<tides><soundPools pitchRange=\"" << p.pitchRange << "\" crossfadingSpeed=\""
      << p.crossfadingSpeed << "\" maxDist=\"" << p.maxDist << "\">"
      << "<soundPool name=\"earth\"><sound resource=\"" << secondOfTone(1) << "\"/>"
      << "<sound resource=\"" << secondOfTone(2) << "\"/></soundPool>"
      << "<soundPool name=\"water\"><sound resource=\"" << secondOfTone(3) << "\"/>"
      << "<sound resource=\"" << secondOfTone(4) << "\"/></soundPool>"
      << "<soundPool name=\"water\"><sound resource=\"" << secondOfTone(5) << "\"/>"
      << "<sound resource=\"" << secondOfTone(6) << "\"/></soundPool>";
    if (p.air)
        f << "<soundPool name=\"air\"><sound resource=\"" << secondOfTone(7) << "\"/></soundPool>";
    f << "</soundPools></tides>";
    return path;
}

struct EssenceTest : GlContextTest {
    audio::System* system = nullptr;
    GameObject listener;

    void SetUp() override
    {
        GlContextTest::SetUp();
        system = manualSoundSystem();
        listener.setPosition(Position(0, 0));
        start(Pools());
    }
    void TearDown() override { Essence::shutdown(); }

    // Shuts down first so that a test can replace the settings made by SetUp; shutdown must
    // therefore accept a call when nothing is set up.
    void start(const Pools& p)
    {
        Essence::shutdown();
        testing::internal::CaptureStdout();  // the essence image may be missing here
        Essence::init(&listener, poolsFile(p));
        testing::internal::GetCapturedStdout();
    }
    std::unique_ptr<Essence> essenceAt(int type, float x, float y)
    {
        auto e = std::make_unique<Essence>(type);
        e->setPosition(Position(x, y));
        return e;
    }
    // The mixer runs at 48 samples a millisecond, so a tone of 48000 samples lasts 1000 ms.
    void advanceMs(int ms) { system->advance(static_cast<std::size_t>(ms) * 48); }

    static bool inPools(const SoundPool* pool, Essence::Element element)
    {
        // Compared by address: a copy with equal contents would not count.
        for (const SoundPool& p : Essence::getPools(element))
            if (&p == pool)
                return true;
        return false;
    }
};

} // namespace

TEST_F(EssenceTest, BobAndWobbleGrowAsTheListenerComesCloser)
{
    // k is (1024 - distance) / 1024. One update adds k to the phase, and the scale swings by 0.025
    // * k around 1: at 512 both k and the phase are 0.5, so x is 1 + 0.0125 * cos(0.5), about
    // 1.011. The case at 1024 has a reach of 2000, so its stillness comes from k being 0 and not
    // from the reach.
    struct Case { float distance; float maxDist; float k; };
    for (const Case& c : {Case{0, 800, 1}, Case{1024, 2000, 0}, Case{512, 800, 0.5f}}) {
        Pools p;
        p.maxDist = c.maxDist;
        start(p);
        auto e = essenceAt(Essence::Earth, c.distance, 0);
        e->update(1000);
        EXPECT_FLOAT_EQ(e->getPhase(), c.k) << c.distance;
        const Scale& s = e->getBackPicture().getProperties().getScale();
        EXPECT_FLOAT_EQ(s.x, 1 + 0.025f * c.k * std::cos(c.k)) << c.distance;
        EXPECT_FLOAT_EQ(s.y, 1 + 0.025f * c.k * std::sin(c.k)) << c.distance;
        EXPECT_FLOAT_EQ(e->getFrontPicture().getProperties().getScale().x, s.x);
        EXPECT_TRUE(e->getPosition()->equals(Position(c.distance, 0))) << "the bob is drawn only";
    }
}

// Every level sets the essences up and shuts them down again; the shared image must not leave
// one texture behind in the driver per level played.
TEST_F(EssenceTest, ShuttingDownGivesTheImageTextureBack)
{
    const unsigned first = Essence::getImage().getTexture();
    if (first == 0)
        GTEST_SKIP() << "no essence image in this tree";
    EXPECT_TRUE(glIsTexture(first));
    Essence::shutdown();
    EXPECT_EQ(Essence::getImage().getTexture(), 0u);
    EXPECT_FALSE(glIsTexture(first));
    start(Pools());
    // Not compared with the first name, since OpenGL may hand out a freed name again.
    EXPECT_NE(Essence::getImage().getTexture(), 0u);
}

TEST_F(EssenceTest, ThePhaseWrapsAfterAFullTurn)
{
    // At distance 0 the phase grows by 1 a frame. The seventh step passes 2 pi, about 6.28, and
    // the phase restarts at 0; the excess of 0.72 is dropped.
    auto e = essenceAt(Essence::Air, 0, 0);
    for (int frame = 1; frame <= 7; ++frame)
        e->update(frame * 33);
    EXPECT_FLOAT_EQ(e->getPhase(), 0) << "6 + 1 passes 2 pi";
}

TEST_F(EssenceTest, BeyondItsReachAnEssenceFallsSilentAndStill)
{
    auto e = essenceAt(Essence::Water, 100, 0);
    e->update(1000);
    ASSERT_NE(e->getCurrentSound(), nullptr);
    EXPECT_TRUE(e->getCurrentSound()->isPlaying());
    const float phase = e->getPhase();
    // 900 is past the reach of 800, and the next update comes 100 ms later, more than the 50 ms
    // between sound updates. Phase and scale stay as the first update left them.
    e->getPosition()->set(900, 0);
    e->update(1100);
    EXPECT_FALSE(e->getCurrentSound()->isPlaying());
    EXPECT_FLOAT_EQ(e->getPhase(), phase);
    EXPECT_FLOAT_EQ(e->getBackPicture().getProperties().getScale().x,
                    1 + 0.025f * (1024 - 100) / 1024 * std::cos(phase));
}

TEST_F(EssenceTest, EachElementShowsItsCellsAndSingsFromItsPools)
{
    struct Case { int type; std::set<int> cells; std::set<Essence::Element> elements; };
    for (const Case& c : {Case{Essence::Water, {8, 9, 10, 11}, {Essence::Water}},
                          Case{Essence::Earth, {4, 5, 6, 7}, {Essence::Earth}},
                          Case{Essence::Air, {0, 1, 2, 3}, {Essence::Air}},
                          Case{Essence::Earth | Essence::Water, {4, 5, 6, 7, 8, 9, 10, 11},
                               {Essence::Earth, Essence::Water}}}) {
        std::set<int> seen;
        // The cell is drawn at random. With eight equally likely cells, 200 draws miss a given one
        // about 3 times in a million million.
        for (int i = 0; i < 200; ++i) {
            Essence e(c.type);
            const int cell = e.getSymbolCell();
            seen.insert(cell);
            ASSERT_TRUE(c.cells.count(cell)) << c.type << " shows " << cell;
            // A combined essence sings from the element whose symbol it shows.
            const auto element = static_cast<Essence::Element>(
                cell >= 8 ? Essence::Water : cell >= 4 ? Essence::Earth : Essence::Air);
            EXPECT_TRUE(c.elements.count(element));
            EXPECT_TRUE(inPools(e.getPool(), element)) << c.type;
            EXPECT_NE(e.getCurrentSound(), nullptr);
            EXPECT_EQ(e.getNextSound(), nullptr);
        }
        EXPECT_EQ(seen, c.cells) << "every cell of " << c.type << " turns up";
    }
}

TEST_F(EssenceTest, WaterPicksAmongAllItsPools)
{
    std::set<const SoundPool*> pools;
    for (int i = 0; i < 40; ++i)
        pools.insert(Essence(Essence::Water).getPool());
    EXPECT_EQ(pools.size(), 2u);
}

TEST_F(EssenceTest, AnElementWithoutPoolsGivesASilentEssence)
{
    Pools p;
    p.air = false;
    start(p);
    auto e = essenceAt(Essence::Air, 10, 0);
    EXPECT_EQ(e->getPool(), nullptr);
    EXPECT_EQ(e->getCurrentSound(), nullptr);
    e->update(1000);
    // Beyond the reach a sound would be stopped, so this path too has to cope with a null sound.
    e->getPosition()->set(5000, 0);
    e->update(2000);
    EXPECT_GE(e->getSymbolCell(), 0) << "it still shows its symbol";
}

TEST_F(EssenceTest, ABurstPlaysItsFiveCellsAndRestsOnTheLast)
{
    auto e = essenceAt(Essence::Earth, 0, 0);
    e->setState(Essence::Bursting);
    ASSERT_EQ(e->getBackPicture().getFrameCount(), 5);
    EXPECT_EQ(e->getFrontPicture().getFrameCount(), 5);
    int previous = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // At 33 ms a step the burst may hold a cell for several updates but must not skip one.
        e->update(1000 + 33 * frame);
        const int now = e->getBackPicture().getFrame();
        EXPECT_TRUE(now == previous || now == previous + 1) << frame;
        previous = now;
    }
    EXPECT_EQ(previous, 4);
    EXPECT_FALSE(e->getBackPicture().isPlaying());
    EXPECT_FALSE(e->getFrontPicture().isPlaying());
    EXPECT_EQ(e->getFrontPicture().getFrame(), 4);
}

TEST_F(EssenceTest, FlyingShowsOneBackCellAndStopsTheBob)
{
    auto e = essenceAt(Essence::Earth, 0, 0);
    e->setState(Essence::Flying);
    EXPECT_EQ(e->getBackPicture().getFrameCount(), 1);
    // At distance 0 this update would bring the phase to 1 if the essence were not flying.
    e->update(1000);
    EXPECT_FLOAT_EQ(e->getPhase(), 0);
}

TEST_F(EssenceTest, SoundsAreRefreshedEveryFiftyMilliseconds)
{
    auto e = essenceAt(Essence::Earth, 400, 0);
    // The value is static and outlives an essence, so it is cleared before each update whose
    // effect is read.
    Essence::resetSeaDuck();
    e->update(1000);
    PitchedSound* s = e->getCurrentSound();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->getVolume(), distanceVolume(400, 800), 1e-6);
    EXPECT_NEAR(Essence::getSeaDuck(), distanceVolume(400, 800), 1e-6);
    Essence::resetSeaDuck();
    e->getPosition()->set(200, 0);
    // 49 ms after the last sound update the move goes unnoticed; at exactly 50 ms the new distance
    // counts.
    e->update(1049);
    EXPECT_EQ(Essence::getSeaDuck(), 0) << "too soon";
    e->update(1050);
    EXPECT_NEAR(Essence::getSeaDuck(), distanceVolume(200, 800), 1e-6);
}

TEST_F(EssenceTest, TheEndOfASoundCrossFadesIntoTheNext)
{
    // At this distance the essence sings at 0.4.
    const float d = 800 * (1 - std::log(400.0f) / 6.908f);
    // The volume follows exp(6.908 * (1 - d / 800)) / 1000, about 1 at distance 0 and 0.001 at the
    // reach. Solved for 0.4 it gives a d of about 106.
    ASSERT_NEAR(distanceVolume(d, 800), 0.4f, 1e-4);
    auto e = essenceAt(Essence::Earth, d, 0);
    e->update(1000);
    PitchedSound* first = e->getCurrentSound();
    ASSERT_TRUE(first->isPlaying());
    // Leaves 250 of the tone's 1000 ms, half of the 500 ms fade, so each sound gets half of 0.4.
    // The tick moves by 1000 meanwhile: the fade goes by the sound's own position.
    advanceMs(750);
    e->update(2000);
    PitchedSound* next = e->getNextSound();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_TRUE(next->isPlaying());
    EXPECT_NEAR(first->getVolume(), 0.2f, 5e-3);
    EXPECT_NEAR(next->getVolume(), 0.2f, 5e-3);
    EXPECT_NEAR(first->getVolume() + next->getVolume(), 0.4f, 1e-4);

    // 1050 ms in all is past the end of the first tone. The second has 700 ms left, more than the
    // fade, so it has no successor yet.
    advanceMs(300);
    e->update(3000);
    EXPECT_EQ(e->getCurrentSound(), next) << "the next sound takes over once the first has ended";
    EXPECT_EQ(e->getNextSound(), nullptr);
}

TEST_F(EssenceTest, WithoutACrossFadeASoundIsPlayedAgain)
{
    Pools p;
    p.crossfadingSpeed = 0;
    start(p);
    auto e = essenceAt(Essence::Earth, 100, 0);
    e->update(1000);
    PitchedSound* s = e->getCurrentSound();
    advanceMs(1100);
    // Makes sure the tone has ended, so that the update below is what starts it again.
    ASSERT_FALSE(s->isPlaying());
    e->update(2000);
    EXPECT_EQ(e->getCurrentSound(), s);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(e->getNextSound(), nullptr);
}

TEST_F(EssenceTest, PitchFactorsStayAtOneWithoutARange)
{
    for (float range : {1.0f, 2.0f}) {
        Pools p;
        p.pitchRange = range;
        start(p);
        Essence e(Essence::Water);
        for (int i = 0; i < 10; ++i)
            EXPECT_FLOAT_EQ(e.pickSound()->getPitchFactor(), 1) << range;
    }
}

// Two essences singing the same sound of a pool (the air pool has one) are heard each at its
// own distance: the far one, updated last, does not turn the near one down.
TEST_F(EssenceTest, EssencesSingingTheSameSoundKeepTheirOwnVolumes)
{
    auto near = essenceAt(Essence::Air, 0, 0);
    auto far = essenceAt(Essence::Air, 0, 700);
    near->update(1000);
    far->update(1000);
    // A tenth of a second in two channels. If both essences set the volume of one shared sound,
    // the later update would leave a peak of about 0.2 * 0.0024.
    std::vector<float> out(2 * 4800);
    system->advance(4800, out.data());
    float loudest = 0;
    for (float v : out)
        loudest = std::max(loudest, std::fabs(v));
    // The near one at volume 1 (the tone's 0.2), the far one at 0.0024 of it.
    EXPECT_NEAR(loudest, 0.2f, 0.01f);
    // Equal paths but different objects: each essence has its own instance of the pool's sound,
    // with its own volume.
    EXPECT_NE(near->getCurrentSound(), far->getCurrentSound());
    EXPECT_EQ(near->getCurrentSound()->getPath(), far->getCurrentSound()->getPath());
}
