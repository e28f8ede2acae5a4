#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cmath>
#include <string>

#include "engine/core/GameManager.h"
#include "game/data/UserProfile.h"
#include "game/screens/PlayScreen.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/Essence.h"
#include "game/world/GoalDisplay.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/TextGameObject.h"
#include "support/GlContext.h"
#include "unit/game/screens/PlayedLevel.h"

namespace {

// The goals fixture played on the real play screen, drawn frame by frame off screen.
class GoalDisplayTest : public PlayedLevelTest {
protected:
    GoalDisplayTest() : PlayedLevelTest("tests/fixtures/play/goals.tid") {}
    // Whole frames with the boat held at x, floating (the camera follows it).
    void framesAt(float x, int n = 40)
    {
        for (int i = 0; i < n; ++i) {
            boat->setPosition(Position(x, boat->getPosition()->y));
            screen->frameUpdate(false, 0, 0);
            drawFrame();
        }
    }
    static TidalTrigger* trigger(const char* id) { return Level::getInstance()->getTriggersById().at(id); }
    const GoalDisplay& goal() const { return screen->getGoalDisplay(); }
    // The arrow points right (1), left (-1), or is not shown (0).
    int arrowSide() const
    {
        if (!goal().isArrowShown())
            return 0;
        return std::cos(goal().getArrowAngle() * 3.14159265f / 180) > 0 ? 1 : -1;
    }
};

} // namespace

// The level's path of goals: each stays written until the next takes over, the arrow points
// the way while the goal is off screen, and a mark stands over it once it is in sight.
TEST_F(GoalDisplayTest, TheCurrentGoalStaysWrittenAndTheArrowPointsTheWay)
{
    struct Step { const char* what; float boatX; const char* line; int arrow; size_t marks; };
    const Step zone[] = {
        {"the far zone, off screen to the right", 400, "Va tout au bout, \xe0 droite.", 1, 0},
        {"the far zone in sight", 3450, "Va tout au bout, \xe0 droite.", 0, 1},
    };
    for (const Step& s : zone) {
        framesAt(s.boatX);
        EXPECT_TRUE(goal().isLineShown()) << s.what;
        EXPECT_EQ(goal().getLine(), s.line) << s.what;
        EXPECT_EQ(arrowSide(), s.arrow) << s.what;
        EXPECT_EQ(goal().getMarks().size(), s.marks) << s.what;
    }
    savePng("goal_zone_in_sight");
    trigger("reach")->fire();
    framesAt(3450);
    EXPECT_EQ(goal().getLine(), "Cueille l'essence d'air.") << "the essence watch took over";
    EXPECT_EQ(arrowSide(), -1) << "the air essence lies behind, at x 2000";
    framesAt(2300);
    EXPECT_EQ(arrowSide(), 0) << "in sight";
    ASSERT_EQ(goal().getMarks().size(), 1u) << "the air essence is marked, not the earth one";
    savePng("goal_essence_marked");
    // Its outline's edge over it: the boat collects it and the harbour becomes the goal.
    framesAt(1900, 120);
    EXPECT_EQ(goal().getLine(), "Rentre au port.");
    framesAt(1900, 5);
    EXPECT_EQ(arrowSide(), -1);
    EXPECT_GT(goal().getArrowPosition().x, 0);
    EXPECT_LT(goal().getArrowPosition().x, 100) << "at the left edge";
    savePng("goal_arrow_left");

    Level::getInstance()->getTextGameObject()->getGraphic()->getProperties().setAlpha(1);
    framesAt(1900, 1);
    EXPECT_FALSE(goal().isLineShown()) << "the open text box says what there is to say";

    Level::getInstance()->getTextGameObject()->getGraphic()->getProperties().setAlpha(0);
    screen->endLevel("Le temps est \xe9\x63oul\xe9.");
    framesAt(1900, 1);
    EXPECT_FALSE(goal().isLineShown()) << "nothing to aim for once the level has ended";
    EXPECT_FALSE(goal().isArrowShown());
}

// A goal started later comes first; it names its place by id, and once that place is gone
// the line stays without an arrow. When it stops waiting, the earlier goal is back.
TEST_F(GoalDisplayTest, TheLatestGoalComesFirstAndANamedEssenceIsItsPlace)
{
    framesAt(400, 2);
    trigger("rich")->fire();
    framesAt(400, 2);
    EXPECT_EQ(goal().getLine(), "Cueille la perle.");
    EXPECT_EQ(arrowSide(), 1) << "the pearl at x 2600";
    framesAt(2500, 60);
    EXPECT_EQ(goal().getLine(), "Cueille la perle.") << "the score is not reached: the goal stays";
    EXPECT_FALSE(goal().isArrowShown());
    EXPECT_TRUE(goal().getMarks().empty()) << "collected: nothing left to mark";
    trigger("rich")->setActivity(false);
    framesAt(2500, 2);
    EXPECT_EQ(goal().getLine(), "Va tout au bout, \xe0 droite.");
    EXPECT_EQ(arrowSide(), 1);
}
