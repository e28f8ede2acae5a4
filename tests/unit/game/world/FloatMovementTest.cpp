#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/sound/audio/System.h"
#include "game/world/FloatMovement.h"
#include "engine/graphics/Graphic.h"
#include "game/world/Sea.h"
#include "game/world/TidalGameObject.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"

namespace {

const float seaLevel = 300;
// Splash sounds made for the test: one frame long, constant, told apart by their level.
const float inLevel = 0.5f;
const float outLevel = 0.125f;
const std::size_t frameSamples = 48000 / 30;

struct TestWorld : FloatingWorld {
    Sea* sea = nullptr;
    float width = 1000;
    Sea* getSea() const override { return sea; }
    float getWidth() const override { return width; }
};

// The splash files the movement opens, written into a scratch tree it is built in.
const std::string& scratchRoot()
{
    static const std::string root = [] {
        const std::string probe = writeWav("probe.wav", std::vector<float>(1));
        const std::string folder = probe.substr(0, probe.rfind('/'));
        for (const char* sub : {"/res", "/res/snd", "/res/snd/sea"})
            mkdir((folder + sub).c_str(), 0755);
        writeWav("res/snd/sea/plouf1.wav", std::vector<float>(frameSamples, inLevel));
        writeWav("res/snd/sea/plouf2.wav", std::vector<float>(frameSamples, outLevel));
        return folder;
    }();
    return root;
}

class FloatMovementTest : public GlContextTest {
protected:
    void SetUp() override
    {
        system = manualSoundSystem();
        GlContextTest::SetUp();
        Position anchor(0, 0);
        GameManager::getInstance()->setZoom(1, 1, anchor);
        GameManager::getInstance()->setCamera(0, 0);
        sea = std::make_unique<Sea>(1000, seaLevel, 256);
        sea->setSwellAmplitude(0);
        world.sea = sea.get();
        FloatMovement::setWorld(&world);
    }
    void TearDown() override { FloatMovement::setWorld(nullptr); }

    // Built inside the scratch tree so that it opens the test's splash files.
    static std::unique_ptr<FloatMovement> movement(float floatDepth = 0, float width = 0)
    {
        char here[4096] = {};
        const bool moved = getcwd(here, sizeof here) && chdir(scratchRoot().c_str()) == 0;
        auto m = std::make_unique<FloatMovement>(0.3f, 0.5f, floatDepth, 45, 30, 70, width);
        if (moved && chdir(here) != 0)
            ADD_FAILURE() << "cannot return to " << here;
        return m;
    }

    // One frame of the mixer; the splash started in the frame just run, by its level.
    enum Splash { None, In, Out };
    Splash heard(float pan = 0)
    {
        std::vector<float> out(2 * frameSamples);
        system->advance(frameSamples, out.data());
        float left = 0;
        for (std::size_t i = 0; i < out.size(); i += 2)
            left = std::max(left, out[i]);
        const float gain = 0.4f * (pan > 0 ? 1 - pan : 1);
        if (std::fabs(left - inLevel * gain) < 0.01f)
            return In;
        if (std::fabs(left - outLevel * gain) < 0.01f)
            return Out;
        EXPECT_LT(left, 0.01f) << "one splash at a time";
        return None;
    }

    // Marks a floating object as a tilted plank on the drawn sea and saves the picture.
    static void snapshot(TidalGameObject& object, const char* name)
    {
        glPushMatrix();
        glTranslatef(object.getPosition()->x, object.getPosition()->y, 0);
        glRotatef(object.getGraphic()->getProperties().getRotation().getAngle(), 0, 0, 1);
        glColor3f(0.9f, 0.6f, 0.2f);
        glRectf(-60, 0, 60, 24);
        glPopMatrix();
        std::printf("floating object drawn to %s\n", savePng(name).c_str());
    }

    audio::System* system = nullptr;
    std::unique_ptr<Sea> sea;
    TestWorld world;
};

} // namespace

TEST_F(FloatMovementTest, NothingMovesBeforeTheSeaHasASurface)
{
    auto m = movement();
    m->setSpeed(3);
    for (const bool registered : {true, false}) {
        FloatMovement::setWorld(registered ? &world : nullptr);
        Position p(500, 400);
        Rotation r(40);
        m->apply(p);
        m->applyRotation(r, p);
        EXPECT_EQ(p.x, 500);
        EXPECT_EQ(p.y, 400);
        EXPECT_EQ(r.getAngle(), 40);
        EXPECT_EQ(m->getVerticalSpeed(), 0);
    }
}

TEST_F(FloatMovementTest, AtTheSurfaceItFalls)
{
    sea->update(0);
    auto m = movement();
    Position p(500, seaLevel);
    m->apply(p);
    EXPECT_FLOAT_EQ(m->getVerticalSpeed(), -0.3f * 9.8f) << "depth 0 is in the air";
    EXPECT_FLOAT_EQ(p.y, seaLevel - 0.3f * 9.8f);
    EXPECT_EQ(p.x, 500);
}

TEST_F(FloatMovementTest, ThrownUpWhenCoveredDeep)
{
    sea->update(0);
    // volume 0.5, maxDepth 30, maxRiseSpeed 45: (depth - 30) * 0.5, but at most 45.
    struct Case { float depth; float impulse; };
    for (const Case c : {Case{100, 35}, Case{130, 45}, Case{31, 0.5f}, Case{200, 45}}) {
        auto m = movement();
        Position p(500, seaLevel - c.depth);
        m->apply(p);
        EXPECT_FLOAT_EQ(m->getVerticalSpeed(), c.impulse) << "depth " << c.depth;
        EXPECT_FLOAT_EQ(p.y, seaLevel - c.depth + c.impulse) << "depth " << c.depth;
    }
    // A faster rise is kept while it goes up through the water.
    auto m = movement();
    Position p(500, seaLevel - 130);
    m->apply(p);
    m->apply(p);
    EXPECT_FLOAT_EQ(m->getVerticalSpeed(), 45) << "85 deep gives 27.5, less than 45";
    m->apply(p);
    EXPECT_FLOAT_EQ(m->getVerticalSpeed(), 45) << "40 deep while rising faster than 30";
}

TEST_F(FloatMovementTest, RestsAtItsFloatDepthAndBobs)
{
    sea->update(0);
    auto m = movement(8);
    Position p(500, seaLevel - 10);
    m->apply(p);
    EXPECT_FLOAT_EQ(m->getVerticalSpeed(), 1);
    EXPECT_FLOAT_EQ(p.y, seaLevel - 8 + 1) << "placed 8 below, then moved up by 1";
}

TEST_F(FloatMovementTest, SplashesWhenDroppingInAndJumpingOut)
{
    sea->update(0);
    auto m = movement();
    Position deep(500, seaLevel - 50);
    m->apply(deep);
    EXPECT_EQ(heard(), None) << "the first apply never splashes";

    // Each case starts a fresh object and lists the frames of its splashes: a drop from 100
    // above goes in once, at the frame its depth turns positive; one thrown up from 130 deep
    // jumps out, lands, rebounds once from its landing and lands again. The small bobs at the
    // surface afterwards are silent.
    struct Event { int frame; Splash splash; };
    struct Case { float depth; std::vector<Event> events; };
    const Case cases[] = {
        {-100, {{8, In}}},
        {130, {{4, Out}, {33, In}, {34, Out}, {39, In}}},
    };
    for (const Case& c : cases) {
        auto object = movement();
        Position p(500, seaLevel - c.depth);
        std::vector<Event> events;
        for (int frame = 0; frame < 150; ++frame) {
            object->apply(p);
            const Splash splash = heard();
            if (splash != None)
                events.push_back({frame, splash});
        }
        ASSERT_EQ(events.size(), c.events.size()) << "from depth " << c.depth;
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].frame, c.events[i].frame) << "from depth " << c.depth << ", splash " << i;
            EXPECT_EQ(events[i].splash, c.events[i].splash) << "from depth " << c.depth << ", splash " << i;
        }
    }
}

TEST_F(FloatMovementTest, RestingAtTheSurfaceDoesNotSplash)
{
    // Objects with no float depth cross the surface by a pixel or two nearly every frame as
    // they bob on a swell; heard every frame, that was a storm of splashes.
    struct Case { float weight; float swell; };
    for (const Case c : {Case{0.3f, 0}, Case{0.5f, 8}, Case{0.5f, 14}, Case{1, 8}}) {
        sea->setSwellAmplitude(c.swell);
        auto m = movement();
        m->setWeight(c.weight);
        sea->update(0);
        Position p(500, sea->getHeightAt(Position(500, 0)) - 1);
        int splashes = 0;
        int crossings = 0;
        float previous = 0;
        for (int frame = 0; frame < 300; ++frame) {
            sea->update(0);
            const float depth = sea->getHeightAt(p) - p.y;
            m->apply(p);
            splashes += heard() != None;
            crossings += (previous < 0 && depth > 0) || (previous > 0 && depth < 0);
            previous = depth;
        }
        EXPECT_GT(crossings, 100) << "weight " << c.weight << " swell " << c.swell << ": it does cross";
        EXPECT_EQ(splashes, 0) << "weight " << c.weight << " swell " << c.swell;
    }
}

TEST_F(FloatMovementTest, SplashIsPannedWhereItHappens)
{
    sea->update(0);
    auto m = movement();
    Position p(768, seaLevel + 20);
    Splash splash = None;
    for (int frame = 0; frame < 10 && splash == None; ++frame) {
        m->apply(p);
        splash = heard(0.5f);
    }
    EXPECT_EQ(splash, In) << "three quarters across the view: pan 0.5";
}

TEST_F(FloatMovementTest, TiltsWithTheSlopeUpToMaxAngle)
{
    // A swell this strong makes slopes steeper than 70 degrees both ways.
    sea->setSwellAmplitude(1500);
    sea->update(0);
    int steepUp = 0;
    int steepDown = 0;
    for (float x = 0; x < 1000; x += 7) {
        auto m = movement();
        Position p(x, sea->getHeightAt(Position(x, 0)) - 20);
        Rotation r(30);
        m->apply(p);
        m->applyRotation(r, p);
        const float theta = std::atan2(sea->getSlopeAt(p), 1024.0f / 256) * 57.29578f;
        float expected = theta < 0 ? theta + 360 : theta;
        if (theta > 70) {
            expected = 70;
            ++steepUp;
        } else if (theta < -70) {
            expected = 290;
            ++steepDown;
        }
        EXPECT_NEAR(r.getAngle(), expected, 1e-3) << "x " << x << " slope angle " << theta;
        EXPECT_NEAR(m->getTiltChange(), std::fmod(expected - 30 + 360, 360.0f), 1e-3) << "x " << x;
    }
    EXPECT_GT(steepUp, 0);
    EXPECT_GT(steepDown, 0);
}

TEST_F(FloatMovementTest, LevelsOutInTheAir)
{
    sea->update(0);
    struct Case { float angle; float expected; };
    // A tenth of the tilt goes each frame; the limits 70 and 290 still hold.
    for (const Case c : {Case{50, 45}, Case{300, 306}, Case{0, 0}, Case{80, 70}, Case{280, 290}}) {
        auto m = movement();
        Position p(500, 600);
        Rotation r(c.angle);
        m->apply(p);
        m->applyRotation(r, p);
        EXPECT_NEAR(r.getAngle(), c.expected, 1e-3) << c.angle;
    }
}

TEST_F(FloatMovementTest, SlidesDownSlopesAndSlowsInTheWater)
{
    sea->setSwellAmplitude(60);
    sea->update(0);
    for (const float x : {150.0f, 420.0f, 700.0f}) {
        auto m = movement();
        Position p(x, sea->getHeightAt(Position(x, 0)) - 5);
        m->apply(p);
        const float theta = std::atan2(sea->getSlopeAt(Position(x, 0)), 4.0f);
        Position next = p;
        m->apply(next);
        EXPECT_NEAR(next.x - p.x, -2 * std::sin(theta) * 0.9f, 1e-4) << "x " << x;
    }

    sea->setSwellAmplitude(0);
    sea->update(0);
    auto m = movement();
    m->setSpeed(0.005f);
    Position p(500, seaLevel - 5);
    m->apply(p);
    EXPECT_FLOAT_EQ(p.x, 500.005f);
    Position next = p;
    m->apply(next);
    EXPECT_EQ(next.x, p.x) << "0.0045 in the water stops dead";
    m->setSpeed(4);
    Position high(500, 700);
    m->apply(high);
    EXPECT_FLOAT_EQ(high.x, 504) << "no drift in the air";
    m->apply(high);
    EXPECT_FLOAT_EQ(high.x, 508);
}

TEST_F(FloatMovementTest, KeptHalfItsWidthInsideTheLevel)
{
    sea->update(0);
    struct Case { float x; float speed; float expected; };
    for (const Case c : {Case{10, 0, 60}, Case{990, 0, 940}, Case{500, 0, 500}, Case{70, -15, 60},
                         Case{930, 15, 940}}) {
        auto m = movement(8, 120);
        m->setSpeed(c.speed);
        Position p(c.x, 600);
        m->apply(p);
        EXPECT_FLOAT_EQ(p.x, c.expected) << c.x << " moving " << c.speed;
    }
}

TEST_F(FloatMovementTest, AnActorRidesAWaveDownItsSlope)
{
    // A wave grows beside a floating object: the object is lifted, tilted and carried away
    // from the crest, and settles back on the water with a tilt inside the limits.
    sea->setSwellAmplitude(5);
    Wave* wave = sea->addWave(Wave(420));
    wave->setTarget(Position(420, 140));
    auto m = movement(8, 120);
    Graphic graphic({}, GraphicProperties(), nullptr);
    TidalGameObject boat;
    boat.setGraphic(&graphic);
    boat.setMovement(m.get());
    boat.setPosition(Position(500, 500));
    bool leanedDownhill = false;
    for (int frame = 0; frame < 150; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        sea->update(0);
        boat.update(0);
        if (frame == 14)
            snapshot(boat, "float");
        const float a = graphic.getProperties().getRotation().getAngle();
        leanedDownhill = leanedDownhill || (a >= 290 && a < 340);
        if (frame == 40)
            wave->release();
        heard();
    }
    const Position& p = *boat.getPosition();
    EXPECT_TRUE(leanedDownhill) << "on the wave's right flank it leans to the right";
    EXPECT_GT(p.x, 560) << "carried away from the crest at 420";
    EXPECT_NEAR(p.y, sea->getHeightAt(p) - 8, 6) << "back at its resting line";
    const float angle = graphic.getProperties().getRotation().getAngle();
    EXPECT_TRUE(angle <= 70 || angle >= 290) << angle;
}

// A player holds a wave 130 pixels behind a boat at rest, its usual height of 110: the boat
// used to slide into a valley at the wave's foot and stay there, its bow against the flank,
// for as long as the note lasted. Held still or following the boat, the wave pushes it away.
TEST_F(FloatMovementTest, AWaveHeldBesideTheBoatPushesItAway)
{
    for (const bool follows : {false, true}) {
        sea = std::make_unique<Sea>(3000, seaLevel, 256);
        sea->setSwellAmplitude(4);
        world.sea = sea.get();
        world.width = 3000;
        auto m = movement(8, 120);
        Graphic graphic({}, GraphicProperties(), nullptr);
        TidalGameObject boat;
        boat.setGraphic(&graphic);
        boat.setMovement(m.get());
        boat.setPosition(Position(500, seaLevel));
        for (int frame = 0; frame < 60; ++frame) {
            sea->update(0);
            boat.update(0);
        }
        const float start = boat.getPosition()->x;
        const float behind = 130;
        Wave* wave = sea->addWave(Wave(start - behind));
        wave->setTarget(Position(start - behind, 110));
        // Three seconds: what "held for a few seconds" means to a player.
        for (int frame = 0; frame < 90; ++frame) {
            if (follows)
                wave->setTarget(Position(boat.getPosition()->x - behind, 110));
            sea->update(0);
            boat.update(0);
            heard();
        }
        const float gap = boat.getPosition()->x - wave->getPosition().x;
        const float reach = 3 * 0.6666f * 110;
        if (follows)
            EXPECT_GT(boat.getPosition()->x - start, 300) << "surfing the wave that follows it";
        else
            EXPECT_GT(gap, reach - 10) << "pushed off the wave's foot, out of reach of its flank";
    }
}
