/*
 * Drives a pirate ship frame by frame over a flat sea and checks how it chases the hero boat, is
 * thrown by a jolt, rights itself, shouts and fades its sounds. The fixture sets up the level, a
 * screen and the scratch files; a test then places the hero boat, advances the clock with frame()
 * and reads the ship back. jolt() works on the float movement that floatIt() installs, so
 * floatIt() must run first; throwShip() chains the two. The parameterised fixtures reuse this
 * set-up to try values on both sides of the limits of lean, tilt and time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "PuppetArt.h"
#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/sound/PitchedSound.h"
#include "game/world/FloatMovement.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/PirateBoat.h"
#include "game/world/Sea.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"

namespace {

class Screen : public GameState {
public:
    void update() override {}
};

const float seaLevel = 400;
// Ten units below the surface; y grows upwards here, so a smaller y lies deeper.
const Position shipStart(500, seaLevel - 10);

// The pirate's sounds, written into the scratch tree once: long enough to keep playing on
// the test clock.
void writeSounds()
{
    // The initialiser of a function-local static runs on the first call only, so later tests find
    // the files already there. The paths are relative: the working directory must be the scratch
    // tree by then, which the fixture's PuppetArt member sees to before SetUp runs.
    static const bool written = [] {
        std::filesystem::create_directories("res/snd/pirate");
        for (const char* name : {"boat", "crew", "crew2"})
            std::filesystem::copy_file(writeWav(std::string(name) + ".wav", sine(440, 0.2f, 48000)),
                                       std::string("res/snd/pirate/") + name + ".wav",
                                       std::filesystem::copy_options::overwrite_existing);
        return true;
    }();
    (void)written;
}

} // namespace

class PirateBoatTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        manualSoundSystem();
        GameManager::getInstance()->setCamera(0, 0);
        writeSounds();
        Level* level = Level::getInstance();
        level->setWidth(1024);
        level->getSea()->setSeaLevel(seaLevel);
        level->getSea()->setSwellAmplitude(0);
        // The sea has no samples before its first update and answers 0 for any height, so without
        // this call the flat surface would not be found at seaLevel.
        level->getSea()->update(ticks);
        // Set before the ship is built, because the tests expect its cloud among this screen's
        // objects without any further call.
        level->setPlayScreen(&screen);
        // 4500 units from the ship, far outside the 1000 within which it sails: it stays where it
        // is unless a test brings the hero boat nearer.
        hero()->setPosition(Position(5000, seaLevel));
        ship = std::make_unique<PirateBoat>();
        ship->setPosition(shipStart);
    }

    void TearDown() override
    {
        // The ship goes first, while the level and the screen it was built with still exist.
        ship.reset();
        Level::destroy();
    }

    HeroBoat* hero() { return Level::getInstance()->getHeroBoat(); }
    float angle() { return ship->getGraphic()->getProperties().getRotation().getAngle(); }
    void setAngle(float a) { ship->getGraphic()->getProperties().setRotationAngle(a); }

    void frame()
    {
        // One frame is 33 ms on the test clock, which starts at 1000 and moves only when a test
        // moves it.
        ticks += 33;
        ship->update(ticks);
    }

    FloatMovement* floatIt()
    {
        // The ship is given the movement and the tests never delete it. The returned pointer
        // serves to recognise the same object later, when the ship has parked it.
        auto* floating = new FloatMovement(0.3f, 0.5f, 0, 45, 30, 70, 0);
        ship->setMovement(floating);
        return floating;
    }

    // Leaves the ship's float movement with the given tilt change from its last frame, as a
    // wave would, and the ship leaning at `lean`.
    void jolt(float tilt, float lean)
    {
        // The cast holds only while the movement from floatIt() is in place; a thrown ship has
        // none, its getMovement() being null.
        auto* floating = static_cast<FloatMovement*>(ship->getMovement());
        Position deep(shipStart.x, seaLevel - 200);
        floating->apply(deep);
        // On the flat sea the movement turns the ship level: from 360 - tilt by tilt.
        Rotation turned(std::fmod(360 - tilt, 360));
        floating->applyRotation(turned, deep);
        ASSERT_FLOAT_EQ(floating->getTiltChange(), tilt);
        // The movement turned a separate Rotation, not the ship, so the lean can be chosen freely
        // and set last.
        setAngle(lean);
    }

    void throwShip()
    {
        floatIt();
        // A lean of 90 lies well inside the range that throws the ship, and gives it a spin of
        // -15.
        jolt(30, 90);
        frame();
        ASSERT_EQ(ship->getState(), PirateBoat::Thrown);
    }

    Screen screen;
    PuppetArt art;
    uint32_t ticks = 1000;
    std::unique_ptr<PirateBoat> ship;
};

TEST_F(PirateBoatTest, GalleonCrewAndCloudAreReadyToDraw)
{
    EXPECT_EQ(ship->getClassName(), "PirateBoat");
    EXPECT_EQ(ship->getBounceRatio(), 0);
    EXPECT_TRUE(ship->isSailing());
    EXPECT_EQ(ship->getGraphic()->getPictures().size(), 5u);
    EXPECT_NE(ship->getHullPicture()->getTexture(), 0u);
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(ship->getCrewMember(i)->getBitmap()->getTexture(), 0u) << "crew " << i;
    EXPECT_NE(ship->getCloudPicture()->getTexture(), 0u);
    EXPECT_FLOAT_EQ(ship->getCloudPicture()->getProperties().getAlpha(), 0.9f);
    EXPECT_LT(ship->getCloud()->getGraphic()->getProperties().getDepth(),
              ship->getGraphic()->getProperties().getDepth());
    // The cloud is an object of its own with its own depth, so it is looked up in the screen's
    // list instead of among the ship's pictures.
    const auto& drawn = screen.getObjects();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), ship->getCloud()), drawn.end());
    EXPECT_TRUE(ship->getBoatSound()->isPlaying());

    // SetUp moved the ship after building it; the update brings the cloud to the same place.
    frame();
    EXPECT_TRUE(ship->getCloud()->getPosition()->equals(*ship->getPosition()));
}

// Every ship draws the same six images: the ships alive share one texture of each, which
// the last ship gone frees; the next ship makes them anew.
TEST_F(PirateBoatTest, ShipsShareTheirSixTexturesWhileAnyLives)
{
    const auto namesOf = [](PirateBoat& s) {
        std::vector<unsigned> names{s.getHullPicture()->getTexture(), s.getCloudPicture()->getTexture()};
        for (int i = 1; i <= 4; ++i)
            names.push_back(s.getCrewMember(i)->getBitmap()->getTexture());
        return names;
    };
    const std::vector<unsigned> first = namesOf(*ship);
    // Noted before the second ship is built, so that any texture made for it would show as a newer
    // name.
    const unsigned last = BitmapPicture::getLastTextureName();
    auto second = std::make_unique<PirateBoat>();
    EXPECT_EQ(namesOf(*second), first);
    EXPECT_EQ(BitmapPicture::getLastTextureName(), last) << "no texture made for the second ship";
    EXPECT_EQ(second->getHullPicture()->getWidth(), ship->getHullPicture()->getWidth());

    ship.reset();
    for (unsigned name : first)
        EXPECT_TRUE(glIsTexture(name)) << name << " is still drawn by the second ship";
    second.reset();
    for (unsigned name : first)
        EXPECT_FALSE(glIsTexture(name)) << name << " freed with the last ship";
    ship = std::make_unique<PirateBoat>();
    // A name above the last one handed out shows that the image was loaded again, not taken from a
    // stale share.
    EXPECT_GT(ship->getHullPicture()->getTexture(), last);
}

TEST_F(PirateBoatTest, TheScreenForgetsTheCloudOfADeletedShip)
{
    // Kept as an address to search for; once the ship is gone it is only compared, never followed.
    GameObject* cloud = ship->getCloud();
    ship.reset();
    const auto& drawn = screen.getObjects();
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), cloud), drawn.end());
}

TEST_F(PirateBoatTest, SailsOnlyWithinAThousandUnitsOfTheHeroBoat)
{
    // 600 across and 800 up make exactly 1000, which is already too far. With 799 the distance is
    // about 999.2 and the ship starts.
    hero()->setPosition(Position(shipStart.x + 600, shipStart.y + 800));
    frame();
    EXPECT_EQ(ship->getSailingSpeed(), 0) << "exactly 1000 units away";
    EXPECT_FLOAT_EQ(ship->getPosition()->x, shipStart.x);
    hero()->setPosition(Position(shipStart.x + 600, shipStart.y + 799));
    frame();
    EXPECT_FLOAT_EQ(ship->getSailingSpeed(), 0.15f);
    // The speed grows before the ship moves, so the very first frame already covers 0.15 units.
    EXPECT_FLOAT_EQ(ship->getPosition()->x, shipStart.x + 0.15f);
}

TEST_F(PirateBoatTest, AcceleratesTowardsTheHeroBoatUpToItsTopSpeed)
{
    // Forty frames at 0.15 each reach the top speed of 6. The ship covers about 123 units
    // meanwhile, so the hero boat stays ahead of it and in range throughout.
    hero()->setPosition(Position(shipStart.x + 900, shipStart.y));
    for (int n = 0; n < 40; ++n)
        frame();
    EXPECT_NEAR(ship->getSailingSpeed(), 6, 1e-4);
    for (int n = 0; n < 5; ++n)
        frame();
    EXPECT_FLOAT_EQ(ship->getSailingSpeed(), 6);

    // A bounce stops it; it then gathers speed again.
    ship->stopSailing();
    frame();
    EXPECT_FLOAT_EQ(ship->getSailingSpeed(), 0.15f);
}

TEST_F(PirateBoatTest, AHeroBoatStraightAboveCountsAsBehind)
{
    // With equal x the ship heads left: only a hero boat strictly to the right gives a positive
    // speed.
    hero()->setPosition(Position(shipStart.x, shipStart.y + 100));
    frame();
    EXPECT_FLOAT_EQ(ship->getSailingSpeed(), -0.15f);
}

// One row of the jolt table: the ship's lean and the tilt change going in, the state and spin
// expected out. The lean comes first here, whereas jolt() takes the tilt first.
struct Jolt {
    float lean;
    float tilt;
    int state;
    float spin;
};

class PirateJoltTest : public PirateBoatTest, public ::testing::WithParamInterface<Jolt> {};

TEST_P(PirateJoltTest, AJoltThrowsTheShipOnlyWhenItLeansHard)
{
    const Jolt j = GetParam();
    // Near enough that an undisturbed ship would sail, so a speed of 0 afterwards is due to the
    // jolt.
    hero()->setPosition(Position(shipStart.x + 100, shipStart.y));
    FloatMovement* floating = floatIt();
    jolt(j.tilt, j.lean);
    frame();
    EXPECT_EQ(ship->getState(), j.state);
    EXPECT_FLOAT_EQ(ship->getSpin(), j.spin);
    EXPECT_EQ(ship->getSailingSpeed(), 0) << "a jolt frame does not sail";
    if (j.state == PirateBoat::Thrown) {
        // The float movement is parked rather than dropped, so that the ship can take the same
        // object back when it rights itself.
        EXPECT_EQ(ship->getMovement(), nullptr);
        EXPECT_EQ(ship->getParkedMovement(), floating);
        // A thrown ship turns about other points of its pictures than a sailing one, whose hull
        // reference is (156, 56); 156 is half the hull's width of 312.
        EXPECT_TRUE(ship->getHullPicture()->getProperties().getReference().equals(Position(156, 150)));
        EXPECT_TRUE(ship->getCloudPicture()->getProperties().getReference().equals(Position(256, 256)));
    }
}

// A lean of 65 throws the ship but 64.9 does not; 294.9 does but 295 does not, so the lower limit
// is included and the upper one excluded. The spin is -15 at 65 and +15 at 294.9. The last two
// rows take tilt changes just inside the limits of 20 and 340.
INSTANTIATE_TEST_SUITE_P(Leans, PirateJoltTest,
                         ::testing::Values(Jolt{64.9f, 30, PirateBoat::Sailing, 0},
                                           Jolt{65, 30, PirateBoat::Thrown, -15},
                                           Jolt{294.9f, 30, PirateBoat::Thrown, 15},
                                           Jolt{295, 30, PirateBoat::Sailing, 0},
                                           Jolt{90, 20.5f, PirateBoat::Thrown, -15},
                                           Jolt{90, 339.5f, PirateBoat::Thrown, -15}));

TEST_F(PirateBoatTest, TiltChangesOfExactlyTwentyEitherWayAreNoJolt)
{
    hero()->setPosition(Position(shipStart.x + 100, shipStart.y));
    floatIt();
    for (float tilt : {20.0f, 340.0f}) {
        const float before = ship->getSailingSpeed();
        // A lean of 90 would allow a throw, so only the size of the tilt change can keep the ship
        // sailing.
        jolt(tilt, 90);
        frame();
        EXPECT_EQ(ship->getState(), PirateBoat::Sailing) << tilt;
        EXPECT_FLOAT_EQ(ship->getSailingSpeed(), before + 0.15f) << tilt;
    }
}

TEST_F(PirateBoatTest, AShipWithoutFloatMovementFeelsNoJolt)
{
    hero()->setPosition(Position(shipStart.x + 100, shipStart.y));
    setAngle(90);
    frame();
    EXPECT_EQ(ship->getState(), PirateBoat::Sailing);
    EXPECT_FLOAT_EQ(ship->getSailingSpeed(), 0.15f);
}

TEST_F(PirateBoatTest, AThrownShipSpinsAndRisesAsItDrifts)
{
    throwShip();
    // Read after the frame that threw the ship, so the checks cover one frame of flight: the spin
    // of -15 turns it and moves it left by as much, while it rises by half that amount.
    const Position at = *ship->getPosition();
    const float a = angle();
    frame();
    EXPECT_FLOAT_EQ(angle(), a - 15);
    EXPECT_FLOAT_EQ(ship->getPosition()->x, at.x - 15);
    EXPECT_FLOAT_EQ(ship->getPosition()->y, at.y + 7.5f);
}

// Milliseconds since the throw, the ship's angle at that moment, and whether it should right
// itself.
struct Righting {
    uint32_t elapsed;
    float startAngle;
    bool rights;
};

class PirateRightingTest : public PirateBoatTest, public ::testing::WithParamInterface<Righting> {};

TEST_P(PirateRightingTest, RightsItselfAfterThreeSecondsWhenNearlyUpright)
{
    const Righting r = GetParam();
    throwShip();
    Movement* parked = ship->getParkedMovement();
    const uint32_t thrownAt = ticks;
    setAngle(r.startAngle);
    // One update jumps straight to the moment in question, so no frames in between turn the ship.
    // The angle is judged before the spin is applied: 20 stays thrown, although a turn of -15
    // would have brought it to 5.
    ship->update(thrownAt + r.elapsed);
    if (r.rights) {
        EXPECT_EQ(ship->getState(), PirateBoat::Sailing);
        EXPECT_EQ(ship->getMovement(), parked);
        EXPECT_EQ(ship->getParkedMovement(), nullptr);
        EXPECT_TRUE(ship->getHullPicture()->getProperties().getReference().equals(Position(156, 56)));
        EXPECT_TRUE(ship->getCloudPicture()->getProperties().getReference().equals(Position(280, 128)));
    } else {
        EXPECT_EQ(ship->getState(), PirateBoat::Thrown);
        EXPECT_EQ(ship->getMovement(), nullptr);
    }
}

// The time limit is included, 3000 being enough and 2999 not. The angle limits are excluded: the
// ship must be below 20 or above 340.
INSTANTIATE_TEST_SUITE_P(Moments, PirateRightingTest,
                         ::testing::Values(Righting{2999, 0, false}, Righting{3000, 20, false},
                                           Righting{3000, 340, false}, Righting{3000, 19.9f, true},
                                           Righting{3000, 340.1f, true}, Righting{5000, 0, true}));

TEST_F(PirateBoatTest, AShipHaltedInTheAirStaysAsItIs)
{
    throwShip();
    ship->setState(PirateBoat::Halted);
    const Position at = *ship->getPosition();
    const float a = angle();
    // 120 frames last 3960 ms, longer than the three seconds after which a thrown ship may right
    // itself.
    for (int n = 0; n < 120; ++n)
        frame();
    EXPECT_TRUE(ship->getPosition()->equals(at));
    EXPECT_FLOAT_EQ(angle(), a);
    EXPECT_EQ(ship->getMovement(), nullptr);
    EXPECT_FALSE(ship->isSailing());
}

TEST_F(PirateBoatTest, ShoutsOneAtATimeAndReArmsItsTimers)
{
    floatIt();
    ticks = 40000;
    frame();  // both timers have run out: the first jolt may shout
    ASSERT_LT(ship->getCrewTimer(1), 0);
    ASSERT_LT(ship->getCrewTimer(2), 0);

    // The lean of 0 keeps the ship from being thrown; the tilt change alone sets off the shout.
    jolt(30, 0);
    frame();
    EXPECT_TRUE(ship->getCrewSound(1)->isPlaying());
    EXPECT_FALSE(ship->getCrewSound(2)->isPlaying()) << "the second waits while the first shouts";
    for (int i : {1, 2}) {
        // A timer is set anew to at least 10000 and below 20000, and the same frame may still take
        // its 33 ms off. The second is set anew too, though it stayed silent.
        EXPECT_GE(ship->getCrewTimer(i), 10000 - 33) << i;
        EXPECT_LT(ship->getCrewTimer(i), 20000) << i;
    }
}

TEST_F(PirateBoatTest, ATimerRunningOutDuringAShoutIsReArmedSilently)
{
    floatIt();
    ticks = 40000;
    frame();
    // Started by hand so that the first timer, already run out, meets a shout in progress.
    ship->getCrewSound(2)->play();
    jolt(30, 0);
    frame();
    EXPECT_FALSE(ship->getCrewSound(1)->isPlaying());
    EXPECT_GE(ship->getCrewTimer(1), 10000 - 33);
    EXPECT_LT(ship->getCrewTimer(1), 20000);
}

TEST_F(PirateBoatTest, TheFourthCrewMemberPacesTheDeck)
{
    std::vector<float> turns;
    float previous = ship->getCrewMember(4)->getProperties().getPosition().x;
    EXPECT_FLOAT_EQ(previous, -20);
    float direction = 1;
    for (int n = 0; n < 250; ++n) {
        frame();
        const float x = ship->getCrewMember(4)->getProperties().getPosition().x;
        // Each step is one whole unit, so the difference is exactly 1 or -1 and a change of sign
        // marks a turn; the point recorded is the one reached before stepping back. From -20 the
        // turns come after 11, 103 and 195 frames, so 250 hold three of them.
        if ((x - previous) != direction) {
            direction = x - previous;
            turns.push_back(previous);
        }
        previous = x;
    }
    // It steps past each end by one before it turns.
    ASSERT_GE(turns.size(), 3u);
    EXPECT_FLOAT_EQ(turns[0], -9);
    EXPECT_FLOAT_EQ(turns[1], -101);
    EXPECT_FLOAT_EQ(turns[2], -9);
}

TEST_F(PirateBoatTest, ItsSoundsFadeWithTheDistanceToTheHeroBoat)
{
    hero()->setPosition(Position(shipStart.x + 2048, shipStart.y));
    frame();
    for (PitchedSound* s : {ship->getBoatSound(), ship->getCrewSound(1), ship->getCrewSound(2)}) {
        // Together with the 0.1 expected at 683 units, this fits a volume that falls tenfold every
        // 683 units or so: three times over 2048.
        EXPECT_NEAR(s->getVolume(), 0.001f, 1e-6);
        // The pan follows the ship's x across the 1024 units of the level, from -1 to 1: at 500 it
        // is about -0.02.
        EXPECT_NEAR(s->getPan(), 2 * shipStart.x / 1024 - 1, 1e-5);
    }
    // Volume and pan are refreshed at most every 50 ms.
    hero()->setPosition(Position(shipStart.x + 683, shipStart.y));
    // Exactly 50 ms after the last refresh the old volume still stands; one millisecond more
    // brings the new one. The ship is now in range and sails, but its fraction of a unit is lost
    // in the tolerance.
    ship->update(ticks + 50);
    EXPECT_NEAR(ship->getBoatSound()->getVolume(), 0.001f, 1e-6);
    ship->update(ticks + 51);
    EXPECT_NEAR(ship->getBoatSound()->getVolume(), 0.1f, 1e-3);
}
