/*
 * Checks the frame timing, window fitting, quit keys, camera, state changes and main loop of
 * GameManager. The first groups call static functions with plain numbers; the fixture's tests work
 * on the one shared manager and need a GL context. Because that manager outlives each test, SetUp
 * puts view size, zoom and camera back, and the tests that make a local state current end by
 * changing to a null state. Small GameState subclasses record the calls they receive, so order and
 * number can be compared.
 */
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <csignal>

#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "support/GlContext.h"

namespace {

struct Logged : GameState {
    explicit Logged(std::string& log) : log(log) {}
    void enter() override { log += "E"; }
    void leave() override { log += "L"; }
    void update() override {}
    std::string& log;
};

struct GameManagerTest : GlContextTest {
    GameManager* manager = GameManager::getInstance();
    void SetUp() override
    {
        // The context comes first because camera calls write the GL projection matrix. The camera
        // is set after the zoom, since setZoom itself moves the lower edge of the view.
        GlContextTest::SetUp();
        manager->setViewSize(1024, 768);
        Position origin(0, 0);
        manager->setZoom(1, 1, origin);
        manager->setCamera(0, 0);
    }
    void expectView(float x, float y, float w, float h)
    {
        Position origin;
        float width = 0, height = 0;
        manager->getViewRectangle().getBounds(origin, width, height);
        EXPECT_FLOAT_EQ(origin.x, x);
        EXPECT_FLOAT_EQ(origin.y, y);
        EXPECT_FLOAT_EQ(width, w);
        EXPECT_FLOAT_EQ(height, h);
    }
};

} // namespace

// Runs first in this program: nothing has called init yet.
TEST(GameManagerBeforeInit, FrameRateIs24)
{
    EXPECT_EQ(GameManager::getFrameRate(), 24);
}

TEST(GameManagerTiming, PeriodTruncatesAndSlowFramesGetNoDelay)
{
    // 1000 ms / 30 is 33.3 and 1000 / 24 is 41.7; both are cut down to whole milliseconds.
    EXPECT_EQ(GameManager::framePeriod(30), 33u);
    EXPECT_EQ(GameManager::framePeriod(24), 41u);
    // The times are unsigned, so a plain 33 - 40 would wrap round to a delay of weeks. The last
    // row pins that a late frame gets 0 instead.
    struct Case { uint32_t elapsed, delay; };
    for (const Case& c : {Case{0, 33}, Case{10, 23}, Case{32, 1}, Case{33, 0}, Case{40, 0}})
        EXPECT_EQ(GameManager::frameDelay(c.elapsed, 33), c.delay) << c.elapsed;
}

TEST(GameManagerWindow, ThePictureKeepsItsShapeInTheMiddleOfAnyWindow)
{
    struct Case {
        int w, h;
        GameManager::Box box;
    };
    // The picture is 4:3. In 1920x1080 the height limits it: 1080 * 1024 / 768 = 1440 wide,
    // leaving (1920 - 1440) / 2 = 240 on each side. In 1280x1024 the width limits it: 960 high,
    // with 32 above and below.
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}},   // wide: bars left and right
        {3840, 2160, {480, 0, 2880, 2160}},
        {1280, 1024, {0, 32, 1280, 960}},     // 5:4: bars above and below
        {1921, 1080, {240, 0, 1440, 1080}},   // an odd spare pixel goes to the right
        {0, 0, {0, 0, 1024, 768}},            // no window size known: the picture's own
    };
    for (const Case& c : cases) {
        const GameManager::Box b = GameManager::pictureIn(c.w, c.h, 1024, 768);
        EXPECT_EQ(b.x, c.box.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.box.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.width, c.box.width) << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.box.height) << c.w << "x" << c.h;
    }
}

TEST(GameManagerWindow, AltF4QuitsButNotTheConsoleSwitch)
{
    EXPECT_TRUE(GameManager::isQuitKey(SDLK_F4, KMOD_LALT));
    // Num Lock is reported as a modifier too, so the Alt bits have to be picked out rather than
    // the whole mask compared.
    EXPECT_TRUE(GameManager::isQuitKey(SDLK_F4, KMOD_RALT | KMOD_NUM));
    EXPECT_FALSE(GameManager::isQuitKey(SDLK_F4, KMOD_NONE));
    // Ctrl+Alt+F4 belongs to the Linux console switch, so a held Ctrl cancels the quit.
    EXPECT_FALSE(GameManager::isQuitKey(SDLK_F4, KMOD_LALT | KMOD_LCTRL));
    EXPECT_FALSE(GameManager::isQuitKey(SDLK_F3, KMOD_LALT));
}

TEST_F(GameManagerTest, MoveCameraShiftsTheView)
{
    manager->moveCamera(10, 0);
    expectView(10, 0, 1024, 768);
    manager->moveCamera(-4, 6);
    expectView(6, 6, 1024, 768);
}

TEST_F(GameManagerTest, SetZoomKeepsTheAnchorHeight)
{
    // A camera of -50 puts the left edge at +50: the camera is the negative of the view's origin.
    manager->setCamera(-50, 30);
    Position anchor(0, 100);
    manager->setZoom(1, 1, anchor);
    expectView(50, 0, 1024, 768);
    // Doubling the zoom doubles the visible height, and the lower edge moves to 100 - 2 * 100 =
    // -100. The anchor is then 200 of 1536 up the view, the same fraction as 100 of 768 before.
    // The left edge stays at 50, as only the height is anchored.
    manager->setZoom(1, 2, anchor);
    expectView(50, -100, 1024, 1536);
    manager->zoomBy(1, -1, anchor);
    expectView(50, 0, 2048, 768);
    EXPECT_FLOAT_EQ(manager->getZoomX(), 2);
}

TEST_F(GameManagerTest, ProjectionFollowsTheCamera)
{
    manager->moveCamera(10, 20);
    float projection[16];
    // GL stores matrices by column: 0 and 5 are the x and y scales, 12 and 13 the translations.
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // World x = 10 lands on the left edge of clip space, y = 20 on the bottom.
    EXPECT_NEAR(projection[0] * 10 + projection[12], -1, 1e-5);
    EXPECT_NEAR(projection[5] * 20 + projection[13], -1, 1e-5);
}

TEST_F(GameManagerTest, ChangeStateLeavesThenEnters)
{
    std::string log;
    Logged a(log), b(log);
    manager->changeState(&a);
    // Changing to the state that is already current is not skipped: it is left and entered again,
    // which gives the "LE" in the middle of the log.
    manager->changeState(&a);
    manager->changeState(&b);
    EXPECT_EQ(log, "ELELE");
    EXPECT_EQ(manager->getCurrentState(), &b);
    manager->changeState(nullptr);
    EXPECT_EQ(log, "ELELEL");
}

TEST_F(GameManagerTest, DisposedStatesGoAfterTheFrameUnlessCurrent)
{
    std::string log;
    struct Counted : Logged {
        Counted(std::string& log, int& alive) : Logged(log), alive(alive) { ++alive; }
        ~Counted() override { --alive; }
        int& alive;
    };
    int alive = 0;
    auto* kept = new Counted(log, alive);
    auto* gone = new Counted(log, alive);
    manager->changeState(kept);
    manager->disposeOfState(kept);
    manager->disposeOfState(gone);
    manager->disposeOfState(gone);
    manager->deleteDisposedStates();
    EXPECT_EQ(alive, 1) << "the current state survives, the other is deleted once";
    // This still calls leave() on the kept state, so it must come before the delete.
    manager->changeState(nullptr);
    delete kept;
}

namespace {

// Receives a signal in the middle of its third frame.
struct Signalled : GameState {
    explicit Signalled(int signal) : signal(signal) {}
    void update() override
    {
        // std::raise returns only after the handler has run, so the request arrives inside
        // update() with this frame's draw() still to come.
        if (++updated == 3)
            std::raise(signal);
    }
    void draw() override { ++drawn; }
    int signal;
    int updated = 0;
    int drawn = 0;
};

} // namespace

TEST_F(GameManagerTest, QuitSignalsEndTheLoopAtTheEndOfTheFrame)
{
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    SDL_SetVideoMode(16, 16, 32, SDL_SWSURFACE);
    // The second round also shows that the loop can be started again: a quit request left over
    // from the first would end it before its third frame.
    for (int signal : {SIGTERM, SIGINT}) {
        GameManager::catchQuitRequests();
        Signalled screen(signal);
        manager->run(&screen);
        EXPECT_EQ(screen.updated, 3) << signal;
        EXPECT_EQ(screen.drawn, 3) << "the frame in progress is drawn, " << signal;
        manager->changeState(nullptr);
    }
    SDL_Quit();
}
