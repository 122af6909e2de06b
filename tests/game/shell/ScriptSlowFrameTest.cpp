// A level "onTick" that spends 1.5 s of processor time every frame, on the real game started headless
// in its first shift. Left alone it is named once, its next call is cut to the frame's bound and
// stopped, and the ward goes on at full speed by its own frame. A player who opens the pause menu
// by its button (through the input routing) gets it at once, and Restart or Stop leaves the shift
// within a bounded number of frames, none of them slowed by the script. The processor time is a
// clock the scripts' budget reads, moved on by the script itself (tovan.spend), so nothing is timed.
#include "engine/app/input/InputHandler.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/system/LogCapture.h"
#include "engine/core/tasks/iTaskClock.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/level/CareLevel.h"
#include "game/level/Level.h"
#include "game/progress/player/Player.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/dialogs/DialogYesNo.h"
#include "game/shell/scenes/SceneGame.h"
#include "tests/game/shell/HeadlessShiftTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The scripts' processor time: moved on only by what they spend.
class SpendingClock : public Tovan2::iTaskClock
{
public:
    uint64_t timeMs() override { return now; }
    void sleepMs(uint32_t ms) override { now += ms; }
    uint64_t now = 1000;
};

// The game's window with the player's focus, as a player at the game has it (headless there is no
// window, and the game opens its menu for a window without focus); the rest as the game has it.
class FocusedWindow : public Tovan2::iSoundServices
{
public:
    Tovan2::SoundManager* getSoundManager() const override
    {
        return m_under ? m_under->getSoundManager() : nullptr;
    }
    bool isGameWindowActive() const override { return true; }
    int getGameWindowWidth() const override { return m_under ? m_under->getGameWindowWidth() : 0; }
    int getGameWindowHeight() const override { return m_under ? m_under->getGameWindowHeight() : 0; }

private:
    Tovan2::iSoundServices* m_under = Tovan2::findService<Tovan2::iSoundServices>();
    Tovan2::ScopedService<Tovan2::iSoundServices> m_installed{this};
};

// 1.5 s a frame, spent a millisecond at a time as a loop spends it.
constexpr const char* kSlowTick = "level.onTick = function(self, ms)\n"
                                  "  self:tick(ms)\n"
                                  "  for i = 1, 1500 do tovan.spend(1) end\n"
                                  "end";

class ScriptSlowFrame : public testsupport::HeadlessShiftTest
{
protected:
    void SetUp() override
    {
        HeadlessShiftTest::SetUp();
        if (HasFatalFailure())
            return;
        focus = std::make_unique<FocusedWindow>();
        enterShift();
        if (HasFatalFailure())
            return;
        startPlay();
        if (HasFatalFailure())
            return;
        lua().callBudget().setClock(&spending);
        Tovan2::bindFunction(lua().getEngineTable(), "spend", [this](int ms) { spending.now += ms; });
        lua().doString(std::string("assert(loadstring([==[") + kSlowTick + "]==], '=slow'))()");
    }

    void TearDown() override
    {
        if (game)
            lua().callBudget().setClock(nullptr);
        // Before the game: the services it stands in front of go with the game.
        focus.reset();
        HeadlessShiftTest::TearDown();
    }

    // The shift running, its start card gone by itself.
    void startPlay()
    {
        CareLevel* shift = nullptr;
        for (int frame = 0; frame < 2000; ++frame)
        {
            shift = dynamic_cast<CareLevel*>(Level::getCurrent());
            if (shift && shift->flow().getShiftState() == CareLevel::RUNNING && !shift->isSuspended() &&
                gameScene() && !gameScene()->isSuspended())
                return;
            game->frame();
        }
        ASSERT_NE(shift, nullptr);
        FAIL() << "the shift is not running: state " << shift->flow().getShiftState() << ", "
               << shift->clock().getPauseCounter() << " pauses";
    }

    // One frame; the scripts' processor time it took.
    uint64_t frame()
    {
        const uint64_t before = spending.now;
        game->frame();
        return spending.now - before;
    }

    // A left click through the input routing, at a point inside the sprite.
    void click(Tovan2::GameNode* node)
    {
        auto* sprite = dynamic_cast<Tovan2::Sprite*>(node);
        ASSERT_NE(sprite, nullptr);
        Tovan2::Point_t<float> at = sprite->getScreenPoint();
        const Tovan2::Point_t<float> middle(at.x + sprite->getWidth() / 2, at.y + sprite->getHeight() / 2);
        if (sprite->isInside(middle.x, middle.y))
            at = middle;
        ASSERT_TRUE(sprite->isInside(at.x, at.y)) << node->getName();
        Tovan2::InputHandler* input = game->getInputHandler();
        ASSERT_NE(input, nullptr);
        const Tovan2::PointF point(at.x, at.y);
        input->onMessage(Tovan2::Message(Tovan2::MessageId::MouseMove,
                                         std::make_shared<Tovan2::MouseMessageData>(point, 0, false)));
        input->onMessage(Tovan2::Message(
            Tovan2::MessageId::MouseLeftDown,
            std::make_shared<Tovan2::MouseMessageData>(point, Tovan2::MouseMessageData::ButtonLeft, false)));
        input->onMessage(Tovan2::Message(Tovan2::MessageId::MouseLeftUp,
                                         std::make_shared<Tovan2::MouseMessageData>(point, 0, false)));
    }

    SceneGame* gameScene() { return dynamic_cast<SceneGame*>(game->getSceneManager()->currentScene()); }

    SpendingClock spending;
    std::unique_ptr<FocusedWindow> focus;
};

// The lines naming the slow frames, and the stops of the budget cut to the frame's bound.
struct SlowLines
{
    int named = 0;
    int stopped = 0;
};

SlowLines slowLines(const std::vector<std::string>& lines)
{
    SlowLines found;
    for (const std::string& line : lines)
    {
        if (line.find("frames running") != std::string::npos &&
            line.find("its calls are given 250 ms from now on") != std::string::npos)
            ++found.named;
        if (line.find(
                "slow:3: this call into the scripts ran longer than its budget of 250 ms and was stopped") !=
            std::string::npos)
            ++found.stopped;
    }
    return found;
}

TEST_F(ScriptSlowFrame, LeftAloneItIsNamedThenStoppedAndTheWardGoesOnAtFullSpeed)
{
    Level* shift = Level::getCurrent();
    ASSERT_NE(shift, nullptr);
    Tovan2::LogCapture capture;
    testing::internal::CaptureStdout();
    std::vector<uint64_t> spent;
    for (int frame = 0; frame < 20; ++frame)
        spent.push_back(this->frame());
    const float elapsedBefore = shift->clock().getElapsedTime();
    for (int frame = 0; frame < 60; ++frame)
        EXPECT_EQ(this->frame(), 0u) << "frame " << frame;
    testing::internal::GetCapturedStdout();
    const SlowLines lines = slowLines(capture.takeLines());
    EXPECT_EQ(lines.named, 1);
    EXPECT_EQ(lines.stopped, 1);
    // Slow until named (three frames running, after the first that starts the timing), then one call
    // cut short, then none.
    EXPECT_EQ(spent[0], 1500u);
    int slow = 0;
    for (uint64_t took : spent)
        slow += took > 0 ? 1 : 0;
    EXPECT_LE(slow, 6);
    EXPECT_EQ(spent.back(), 0u);
    // The ward's own frame and its clock go on.
    EXPECT_EQ(Level::getCurrent(), shift);
    EXPECT_GT(shift->clock().getElapsedTime(), elapsedBefore);
}

struct LeaveRow
{
    const char* name;
    const char* button;
    const char* question;
};

void PrintTo(const LeaveRow& row, std::ostream* out)
{
    *out << row.name;
}

const LeaveRow kLeaves[] = {
    {"Restart", DialogMenu::RESTART_BUTTON, DialogMenu::RESTART_QUESTION},
    {"Stop", DialogMenu::STOP_BUTTON, DialogMenu::STOP_QUESTION},
};

class ScriptSlowFrameMenu : public ScriptSlowFrame, public testing::WithParamInterface<LeaveRow>
{
};

TEST_P(ScriptSlowFrameMenu, ThePauseMenuOpensAtOnceAndLeavesTheShiftWithoutASlowFrame)
{
    const LeaveRow& row = GetParam();
    // A player who may stop: a shift past the first is open.
    if (auto* player = dynamic_cast<Player*>(game->getPlayerManager()->getCurrentPlayer().get()))
        player->openNext(1, 2);
    SceneGame* scene = gameScene();
    ASSERT_NE(scene, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(frame(), 1500u);
    click(scene->findChild(SceneGame::MENU_BUTTON, true));
    int frames = 0;
    while (!scene->findDialog(SceneGame::MENU_DIALOG) && frames < 3)
    {
        frame();
        ++frames;
    }
    ASSERT_NE(scene->findDialog(SceneGame::MENU_DIALOG), nullptr) << "the menu did not open";
    EXPECT_LE(frames, 1);
    // The menu's show, then its button, then the question's yes: no frame of the script meanwhile.
    for (int frame = 0; frame < 60; ++frame)
        EXPECT_EQ(this->frame(), 0u);
    click(scene->findDialog(SceneGame::MENU_DIALOG)->findChild(row.button, true));
    DialogYesNo* question = nullptr;
    for (int frame = 0; frame < 60 && !question; ++frame)
    {
        EXPECT_EQ(this->frame(), 0u);
        question = dynamic_cast<DialogYesNo*>(scene->findChild(row.question, true));
    }
    ASSERT_NE(question, nullptr) << "no question of " << row.name;
    for (int frame = 0; frame < 60; ++frame)
        EXPECT_EQ(this->frame(), 0u);
    click(question->getYesButton());
    frames = 0;
    while (game->getSceneManager()->currentScene() == scene && frames < 300)
    {
        EXPECT_EQ(frame(), 0u);
        ++frames;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_NE(game->getSceneManager()->currentScene(), scene) << row.name << " did not leave the shift";
}

INSTANTIATE_TEST_SUITE_P(Leaves, ScriptSlowFrameMenu, testing::ValuesIn(kLeaves),
                         [](const testing::TestParamInfo<LeaveRow>& info)
                         { return std::string(info.param.name); });

} // namespace
