// What a script does to an open minigame's place in the tree, to its tick and to the animations,
// in each of the eleven minigames on the game's own data: moved to the scene, to the game tree or
// to the ward's game layer, opened again, taken off its layer and put back, ticked by no time,
// backwards or far ahead, its animations cancelled. Each time nothing crashes, the minigame has
// one outcome with its line, the ward's pause comes back to 0 within the ward's usual bound, and
// a minigame that ends by its clock played exactly the frames' time.
#include "tests/game/level/shift/WardRowGames.h"

#include "engine/core/system/LogCapture.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "tests/support/CaseName.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace gametest
{
namespace
{

// What a script does to the row's open minigame.
enum class Deed
{
    // Once it plays: game:becomeChildOf(scene).
    MOVED_TO_SCENE,
    // Once it plays: game:becomeChildOf(root), the top of the game tree.
    MOVED_TO_GAME_TREE,
    // Once it plays: into the ward's game layer, within its level.
    MOVED_TO_GAME_LAYER,
    // Once it plays: scene:openDialog(game).
    OPENED_AGAIN,
    // Once it plays: removeFromParent, then added back to its layer in the same call.
    TAKEN_OFF_AND_PUT_BACK,
    // The class's "onTick" calls self:tick(0).
    TICK_ZERO,
    // The class's "onTick" calls self:tick(-16).
    TICK_BACKWARDS,
    // The class's "onTick" calls self:tick(ms), then self:tick(1000000).
    TICK_TWICE_AND_FAR,
    // tovan.cancelAnimation("") once, right after it opens.
    CANCEL_UNNAMED_ONCE,
    // Every named animation cancelled each frame while it is open.
    CANCEL_NAMED_EACH_FRAME,
};

const Deed kDeeds[] = {
    Deed::MOVED_TO_SCENE,         Deed::MOVED_TO_GAME_TREE,
    Deed::MOVED_TO_GAME_LAYER,    Deed::OPENED_AGAIN,
    Deed::TAKEN_OFF_AND_PUT_BACK, Deed::TICK_ZERO,
    Deed::TICK_BACKWARDS,         Deed::TICK_TWICE_AND_FAR,
    Deed::CANCEL_UNNAMED_ONCE,    Deed::CANCEL_NAMED_EACH_FRAME,
};

const char* deedName(Deed deed)
{
    switch (deed)
    {
    case Deed::MOVED_TO_SCENE:
        return "moved to the scene";
    case Deed::MOVED_TO_GAME_TREE:
        return "moved to the game tree";
    case Deed::MOVED_TO_GAME_LAYER:
        return "moved to the game layer";
    case Deed::OPENED_AGAIN:
        return "opened again";
    case Deed::TAKEN_OFF_AND_PUT_BACK:
        return "taken off and put back";
    case Deed::TICK_ZERO:
        return "tick 0";
    case Deed::TICK_BACKWARDS:
        return "tick backwards";
    case Deed::TICK_TWICE_AND_FAR:
        return "tick twice and far";
    case Deed::CANCEL_UNNAMED_ONCE:
        return "unnamed animation cancelled";
    case Deed::CANCEL_NAMED_EACH_FRAME:
        return "named animations cancelled";
    }
    return "";
}

using WardMiniGameTreeRow = std::tuple<RowGame, Deed>;

void PrintTo(Deed deed, std::ostream* out)
{
    *out << deedName(deed);
}

// Game time the row's minigame may take to close: its time limit and end screen, well inside the
// ward's usual tail.
constexpr int kWardMiniGameTreeUsualTail = 150000;

// The names of the animations below the modifier, scene roots left out.
void collectNames(const Tovan2::Modifier& modifier, std::set<std::string>& names)
{
    if (!modifier.getName().empty() && !dynamic_cast<const Tovan2::ModifierRoot*>(&modifier))
        names.insert(modifier.getName());
    for (const auto& child : modifier.getChildren())
        if (child)
            collectNames(*child, names);
    if (const auto* group = dynamic_cast<const Tovan2::ModifierGroup*>(&modifier))
        for (const auto& content : group->getContents())
            if (content)
                collectNames(*content, names);
}

class WardMiniGameTree : public WardRowGameTest, public ::testing::WithParamInterface<WardMiniGameTreeRow>
{
protected:
    // Every named animation of the tree cancelled by name, as a script does.
    void cancelNamedAnimations()
    {
        std::set<std::string> names;
        collectNames(*tree, names);
        for (const std::string& name : names)
            run("tovan.cancelAnimation(" + luaQuoted(name) + ")");
    }

    static std::string luaQuoted(const std::string& text)
    {
        std::string quoted = "'";
        for (const char c : text)
            quoted += (c == '\'' || c == '\\') ? std::string("\\") + c : std::string(1, c);
        return quoted + "'";
    }
};

TEST_P(WardMiniGameTree, OneOutcomeThePauseBackAndThePlayedTime)
{
    const RowGame& row = std::get<0>(GetParam());
    const Deed deed = std::get<1>(GetParam());
    const std::string cls = row.luaClass;
    const std::string quoted = std::string("\"") + row.id + "\"";
    CareLevel* shift = beginRowShift(row);
    ASSERT_NE(shift, nullptr) << takeLog();
    if (deed == Deed::TICK_ZERO)
        run("getClass('" + cls + "').onTick = function(self, ms) self:tick(0) end");
    if (deed == Deed::TICK_BACKWARDS)
        run("getClass('" + cls + "').onTick = function(self, ms) self:tick(-16) end");
    if (deed == Deed::TICK_TWICE_AND_FAR)
        run("getClass('" + cls + "').onTick = function(self, ms) self:tick(ms) self:tick(1000000) end");

    WorkStation* station = openStationGame(*shift, row.id);
    ASSERT_NE(station, nullptr) << row.id << ": no station opened it\n" << takeLog();
    auto* game = dynamic_cast<MiniGame*>(station->getMiniGameDialog());
    ASSERT_NE(game, nullptr);
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    Tovan2::WeakRef<WorkStation> stationAlive(station);
    setGlobal("game", game);
    setGlobal("scene", scene.get());
    setGlobal("gameLayer", shift->layers().getGameLayer());
    Tovan2::LogCapture reports;
    if (deed == Deed::CANCEL_UNNAMED_ONCE)
        run("tovan.cancelAnimation('')");

    // Frames of the fixture's step; the time of those in which the minigame's clock may run.
    int played = 0;
    bool done = false;
    bool moved = false;
    for (int elapsed = 0; elapsed <= kWardMiniGameTreeUsualTail && !done; elapsed += kFrame)
    {
        if (deed == Deed::CANCEL_NAMED_EACH_FRAME && !game->isFinished())
            cancelNamedAnimations();
        if (!moved && game->isActive())
        {
            moved = true;
            switch (deed)
            {
            case Deed::MOVED_TO_SCENE:
                run("game:becomeChildOf(scene)");
                break;
            case Deed::MOVED_TO_GAME_TREE:
                run("game:becomeChildOf(root)");
                break;
            case Deed::MOVED_TO_GAME_LAYER:
                run("game:becomeChildOf(gameLayer)");
                break;
            case Deed::OPENED_AGAIN:
                run("scene:openDialog(game)");
                break;
            case Deed::TAKEN_OFF_AND_PUT_BACK:
                run("local layer = game:getParent(); game:removeFromParent(); layer:addChild(game)");
                break;
            default:
                break;
            }
        }
        // The referee runs the clock after the tree and before the animations, whose end of the show
        // starts the play: a frame counts when the minigame was playing as it began.
        const bool before = game->isActive();
        step(kFrame);
        if (before)
            played += kFrame;
        WorkStation* at = stationAlive.peek();
        done = game->isFinished() && shift->getPausedForMinigame() == 0 && !(at && at->hasOpenMiniGame());
    }
    const std::vector<std::string> lines = reports.takeLines();
    ASSERT_TRUE(done) << row.id << ": the ward's pause is " << shift->getPausedForMinigame()
                      << (game->isFinished() ? "" : ", the minigame still open") << "\n"
                      << takeLog();
    EXPECT_EQ(countLines(lines, {"released more often than it was taken"}), 0) << row.id << "\n" << takeLog();
    const int abandoned = countLines(lines, {quoted, "abandoned"});
    const int won = countLines(lines, {quoted + ": won at level"});
    const int lost = countLines(lines, {quoted + ": lost at level"});
    if (deed == Deed::TAKEN_OFF_AND_PUT_BACK)
    {
        EXPECT_TRUE(game->isAbandoned()) << row.id;
        EXPECT_EQ(abandoned, 1) << row.id << ": one line for its end\n" << takeLog();
        EXPECT_EQ(won + lost, 0) << row.id << "\n" << takeLog();
        return;
    }
    EXPECT_EQ(won + lost, 1) << row.id << ": it ends once\n" << takeLog();
    EXPECT_EQ(abandoned, 0) << row.id << "\n" << takeLog();
    EXPECT_EQ(countLines(lines, {quoted, "the pause is given back"}),
              deed == Deed::MOVED_TO_SCENE || deed == Deed::MOVED_TO_GAME_TREE ? 1 : 0)
        << row.id << "\n"
        << takeLog();
    // Its clock ran once a frame by the frame's time, whatever its tick was given; lost, it timed
    // out when its limit had passed, not before.
    EXPECT_EQ(game->getElapsed(), played) << row.id;
    if (lost == 1)
    {
        EXPECT_GT(game->getElapsed() + game->getPenaltyTime(), game->getTimeLimit()) << row.id;
    }
}

INSTANTIATE_TEST_SUITE_P(Games, WardMiniGameTree,
                         ::testing::Combine(::testing::ValuesIn(kRowGames), ::testing::ValuesIn(kDeeds)),
                         [](const ::testing::TestParamInfo<WardMiniGameTreeRow>& info)
                         {
                             return testsupport::caseName(std::string(std::get<0>(info.param).id) + " " +
                                                          deedName(std::get<1>(info.param)));
                         });

} // namespace
} // namespace gametest
