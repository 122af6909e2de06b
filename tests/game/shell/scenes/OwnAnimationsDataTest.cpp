// The game's own animations on the real game and data, with the shipped display and input: a
// script that cancels, completes or holds every animation it can reach, every frame, keeps neither
// the pause menu from showing and going nor Restart and Stop from changing the scene.
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/ShiftFlow.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/scenes/SceneGame.h"
#include "tests/game/shell/scenes/ShellShiftTest.h"

#include <ostream>
#include <string>

namespace
{

using namespace shellscenes;

class OwnAnimationsData : public ShellShiftTest
{
protected:
    // The lever runs from the node of the scenes every frame from now on (and once now).
    void runEachFrame(const std::string& lever)
    {
        luaRun("function lever()\n" + lever + "\nend\nscenesNode.onTick = function() lever() end\nlever()");
    }

    // The menu stands in front, faded in fully and taking the player's presses.
    bool menuShownFully(SceneGame& scene)
    {
        return framesUntil(
            [&]
            {
                DialogMenu* menu = scene.getPauseMenu();
                return menuInFront(scene) && menu->getAlpha() == 1.0f && menu->isSelfInputActive() &&
                       menu->isChildrenInputActive();
            },
            3000);
    }

    // A shift runs in the current game scene that is not the old one (a story clicked through).
    bool shiftRunsAgain(const Tovan2::Scene* old)
    {
        return framesUntil(
            [&]
            {
                auto* scene = dynamic_cast<SceneGame*>(current());
                CareLevel* ward = scene && scene != old ? scene->getLevel() : nullptr;
                if (ward)
                    readStory(*ward);
                return ward && ward->flow().getShiftState() == CareLevel::RUNNING &&
                       !ward->story().isInStoryMode() && !scenes().getNext();
            });
    }
};

// Every name a script can reach an animation by: the scripts' tree, the manager's root, a
// transition's, the unnamed groups and the dialogs' fades.
const char* const kNames = "{ 'Animation Tree', 'Scene Manager', 'TransitionScene', '', 'DialogCare.Show', "
                           "'DialogCare.Hide' }";

struct Lever
{
    const char* what;
    std::string lua;
};

void PrintTo(const Lever& lever, std::ostream* out)
{
    *out << lever.what;
}

// Each lever in a game of its own: what one does to the scripts' tree outlasts it.
class OwnAnimationsLever : public OwnAnimationsData, public testing::WithParamInterface<Lever>
{
};

TEST_P(OwnAnimationsLever, KeepsNeitherTheMenuNorRestartAndStop)
{
    SceneGame* scene = startShift("Sam");
    ASSERT_NE(scene, nullptr);
    // Held, so that the scene a restart makes is a new one.
    const Tovan2::SmartPtr<Tovan2::Scene> held(scene);
    testing::internal::CaptureStderr();
    runEachFrame(GetParam().lua);
    frames(10);

    // The menu shows fully and goes fully.
    pressEscape();
    ASSERT_TRUE(menuShownFully(*scene)) << "by Escape\n" << testing::internal::GetCapturedStderr();
    const Tovan2::PointF resume = middle(scene->getPauseMenu()->findChild(DialogMenu::RESUME_BUTTON, true));
    click(resume.x, resume.y);
    EXPECT_TRUE(framesUntil([&] { return !scene->getPauseMenu() && !scene->isPausedForMenu(); }, 3000));
    frames(10);

    // Restart and its yes: the shift starts again in a new game scene.
    pressEscape();
    ASSERT_TRUE(menuShownFully(*scene)) << "by Escape, again\n" << testing::internal::GetCapturedStderr();
    pressAndConfirm(*scene, DialogMenu::RESTART_BUTTON, DialogMenu::RESTART_QUESTION);
    ASSERT_TRUE(shiftRunsAgain(scene)) << "now " << currentName() << "\n"
                                       << testing::internal::GetCapturedStderr();

    // Stop and its yes in the new shift: the room selection shows.
    auto* again = dynamic_cast<SceneGame*>(current());
    ASSERT_NE(again, nullptr);
    pressEscape();
    ASSERT_TRUE(menuShownFully(*again)) << "by Escape in the new shift\n"
                                        << testing::internal::GetCapturedStderr();
    pressAndConfirm(*again, DialogMenu::STOP_BUTTON, DialogMenu::STOP_QUESTION);
    EXPECT_TRUE(reach("selection")) << "now " << currentName() << "\n"
                                    << testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStderr();
}

INSTANTIATE_TEST_SUITE_P(
    EveryFrame, OwnAnimationsLever,
    testing::Values(Lever{"CancelledByName",
                          std::string("for _, n in ipairs(") + kNames + ") do tovan.cancelAnimation(n) end"},
                    Lever{"CancelledOnEveryNode",
                          "local function walk(n) n:cancelAnimations() local c = n:firstChild() while c do "
                          "walk(c) c = c.sibling end end\nwalk(gameTree)"},
                    Lever{"Completed", "tovan.completeAnimations()"},
                    Lever{"Held", std::string("for _, n in ipairs(") + kNames +
                                      ") do tovan.pauseAnimation(n, true) end"}),
    [](const testing::TestParamInfo<Lever>& info) { return std::string(info.param.what); });

} // namespace
