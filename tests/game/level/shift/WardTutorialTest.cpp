// First plays in the game's own ward that a script or the game's own numbers could hold for good,
// each a table over the minigames, played in the shift that brings each: a page of the tutorial
// closed by a script (taken from its parent, made obsolete, or taken by the resident's own
// removeMessageDialog), a node the tutorial needs removed, a second copy opened by a script with no
// station, and a step that waits on the game for what the game's numbers never bring. In each row
// the tutorial ends with exactly one line, the play goes on, the minigame ends, and the ward's
// pause is given back within the ward's usual tail; a tutorial that cannot go on counts as seen,
// so the next patient plays without it (MiniGameBaseTest shows that next play). A slow player is
// waited for without a line; a game that never answers is not.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include "engine/core/system/LogCapture.h"
#include "game/care/stations/WorkStation.h"
#include "tests/support/CaseName.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Game time a row may take from its deed to the ward going on: the ward's usual tail.
constexpr int kWardTutorialUsualTail = 150000;
// Game time until the row's station opens its minigame, the games met first played on the way.
constexpr int kOpenWithin = 120000;

// A minigame and the shift that brings it, with the node of its tutorial's needs a row removes
// and the name its line gives that node (empty for the hair planting game, which has no tutorial).
struct Game
{
    const char* id;
    const char* table;
    int room;
    int shift;
    const char* needName;
    std::function<Tovan2::GameNode*(MiniGame&)> need;
};

template <class T> T& as(MiniGame& game)
{
    return dynamic_cast<T&>(game);
}

const Game kGames[] = {
    {"BANDAID", "Bandaid", 1, 5, "body", [](MiniGame& g) { return as<Bandaid>(g).getBody(); }},
    {"CHART", "Chart", 2, 2, "paper", [](MiniGame& g) { return as<Chart>(g).getPaper(); }},
    {"SORESPOT", "SoreSpot", 2, 1, "spot 1", [](MiniGame& g) { return as<SoreSpot>(g).getSpot(0); }},
    {"YOGA", "Yoga", 2, 1, "button \"READY\"", [](MiniGame& g) { return as<Yoga>(g).getReady(); }},
    {"REMOVAL", "Removal", 3, 1, "marble", [](MiniGame& g) { return as<Removal>(g).getMarble(); }},
    {"XRAY", "XRay", 3, 1, "piece", [](MiniGame& g) { return as<XRay>(g).getLoosePieces()[0].get(); }},
    {"BLOODPRESSURE", "BloodPressure", 4, 1, "sprite \"GAUGE\"",
     [](MiniGame& g) { return as<BloodPressure>(g).getGauge(); }},
    {"GERMMATCH", "GermMatch", 4, 1, "label \"CORES\"",
     [](MiniGame& g) { return g.findChild("CORES", true); }},
    {"ULTRASOUND", "UltraSound", 4, 1, "sprite \"VIEW\"",
     [](MiniGame& g) { return as<UltraSound>(g).getView(); }},
    {"LASER", "Laser", 5, 1, "stroke", [](MiniGame& g) { return as<Laser>(g).currentStroke(); }},
    // Its first play has no tutorial: it only has a row of the second copy.
    {"PLACEHAIR", "PlaceHair", 5, 1, "", nullptr},
};

void PrintTo(const Game& game, std::ostream* out)
{
    *out << game.id;
}

// The minigames whose first play has a tutorial.
std::vector<Game> tutorialGames()
{
    std::vector<Game> games;
    for (const Game& game : kGames)
        if (game.need)
            games.push_back(game);
    return games;
}

// How a script closes the page the tutorial shows: the Lua with "page" and its text "id".
struct Close
{
    const char* what;
    const char* lua;
};

const Close kCloses[] = {
    {"taken from its parent", "page:removeFromParent()"},
    {"made obsolete", "page.obsolete = true"},
    {"taken by the resident's removeMessageDialog", "game.resident:removeMessageDialog(id)"},
};

// Defines the Lua function "shownPage".
constexpr const char* kShownPage = R"(
    -- The text of a page the resident shows, and the page; nil when none shows.
    function shownPage()
        local resident = game.resident
        for id, page in pairs(resident and resident.messages or {}) do
            if not page.obsolete then return id, page end
        end
    end
)";

// The captured lines that hold the text.
int wardTutorialCountLines(const std::vector<std::string>& lines, const std::string& text)
{
    int count = 0;
    for (const std::string& line : lines)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The line written most often, with its count.
std::pair<std::string, int> mostRepeated(const std::vector<std::string>& lines)
{
    std::map<std::string, int> counts;
    std::pair<std::string, int> most;
    for (const std::string& line : lines)
        if (++counts[line] > most.second)
            most = {line, counts[line]};
    return most;
}

// One move of the quick player of the minigame, whichever it is.
void playMoveOf(MiniGame& game)
{
    if (auto* bandage = dynamic_cast<Bandaid*>(&game))
        bandaidtest::playMove(*bandage);
    else if (auto* pressure = dynamic_cast<BloodPressure*>(&game))
        bloodpressuretest::playMove(*pressure);
    else if (auto* chart = dynamic_cast<Chart*>(&game))
        charttest::playMove(*chart);
    else if (auto* germs = dynamic_cast<GermMatch*>(&game))
        germmatchtest::playMove(*germs);
    else if (auto* laser = dynamic_cast<Laser*>(&game))
        lasertest::playMove(*laser);
    else if (auto* hair = dynamic_cast<PlaceHair*>(&game))
        placehairtest::playMove(*hair);
    else if (auto* sound = dynamic_cast<UltraSound*>(&game))
        ultrasoundtest::playMove(*sound);
    else if (auto* yoga = dynamic_cast<Yoga*>(&game))
        yogatest::playMove(*yoga);
    else if (auto* removal = dynamic_cast<Removal*>(&game))
        removaltest::playMove(*removal);
    else if (auto* xray = dynamic_cast<XRay*>(&game))
        xraytest::playMove(*xray);
    else if (auto* spots = dynamic_cast<SoreSpot*>(&game))
        sorespottest::playMove(*spots);
}

class WardTutorial : public WardDataMiniGameTest
{
protected:
    // The shift that brings the minigame, its begin card gone and the Lua `before` run, played until
    // its station opens the minigame on its first play (every other minigame's tutorial seen, the
    // games met first played by their quick players). Null when none opened.
    MiniGame* openFirstPlay(const Game& row, const std::string& before = "")
    {
        playsMiniGames = false;
        for (const Game& other : kGames)
            if (std::string(other.id) != row.id)
                profile->getMgTutStat().insert(other.id);
        profile->setShiftIdAndFile(row.room, row.shift);
        shift = buildShift("script/shifts/shift" + std::to_string(row.room) + "_" +
                           std::to_string(row.shift) + ".lua");
        if (!shift)
            return nullptr;
        endBeginCard(shift);
        run(kDescribeMiniGame);
        run(kShownPage);
        run(before);
        defineSender();
        Tovan2::GameNode* layer = shift->layers().getLayer(Level::MINI_GAME_LAYER);
        WorkStation* station = nullptr;
        stepUntil(
            [&]
            {
                run("sendOne()");
                station = stationOpening(shift->layers().getGameLayer(), row.id);
                if (!station)
                    playOpenMiniGames(layer);
                return station != nullptr;
            },
            kOpenWithin);
        game = station ? dynamic_cast<MiniGame*>(station->getMiniGameDialog()) : nullptr;
        held = game;
        stationAlive = station;
        if (game)
        {
            host->getGlobals()["game"] = game->getLuaTable();
            host->getGlobals()["scene"] = scene->getLuaTable();
        }
        return game;
    }

    // Steps until the tutorial runs with a page of the resident showing (the play runs, for a
    // minigame without a tutorial); false when it does not.
    bool untilTutorialShowsAPage()
    {
        return stepUntil(
            [&]
            {
                if (!game->isTutorialMode())
                    return game->isActive();
                return static_cast<bool>(truth("shownPage() ~= nil"));
            },
            10000);
    }

    // A few frames nobody plays in: the minigame meets what the row did before any click.
    void framesWithoutPlayer()
    {
        stepUntil([] { return false; }, 5 * kFrame);
    }

    // The player plays on until the row's minigame has ended and the ward's pause is given back;
    // false when that does not come within the usual tail. Told so, the player plays the row's
    // minigame alone: nobody plays a copy.
    bool playedOut(bool rowGameOnly = false)
    {
        playsMiniGames = !rowGameOnly;
        return stepUntil(
            [&]
            {
                if (rowGameOnly && !game->isFinished())
                    playMoveOf(*game);
                WorkStation* at = stationAlive.peek();
                return game->isFinished() && shift->getPausedForMinigame() == 0 &&
                       !(at && at->hasOpenMiniGame());
            },
            kWardTutorialUsualTail);
    }

    std::string state()
    {
        return std::string("the ward's pause is ") + std::to_string(shift->getPausedForMinigame()) +
               (game->isFinished() ? ", the minigame ended" : ", the minigame is open") +
               (game->isTutorialMode() ? " in its tutorial\n" : "\n") + takeLog();
    }

    CareLevel* shift = nullptr;
    MiniGame* game = nullptr;
    Tovan2::SmartPtr<Tovan2::Dialog> held;
    Tovan2::WeakRef<WorkStation> stationAlive;
};

// ---- a page closed ----

class WardTutorialPageClosed : public WardTutorial,
                               public ::testing::WithParamInterface<std::tuple<Game, Close>>
{
};

TEST_P(WardTutorialPageClosed, EndsTheTutorialWithOneLineAndPlayGoesOn)
{
    const auto& [row, close] = GetParam();
    Tovan2::LogCapture lines;
    ASSERT_TRUE(openFirstPlay(row)) << row.id << " never opened\n" << takeLog();
    ASSERT_TRUE(untilTutorialShowsAPage()) << row.id << ": no tutorial page\n" << state();
    const std::string page = text("(shownPage())");
    run(std::string("local id, page = shownPage() ") + close.lua);
    framesWithoutPlayer();

    EXPECT_TRUE(playedOut()) << row.id << ", page " << page << " " << close.what << ": " << state();
    const std::vector<std::string> logged = lines.takeLines();
    const std::string prefix = std::string("Error: MiniGame \"") + row.id + "\": its tutorial cannot go on: ";
    EXPECT_EQ(wardTutorialCountLines(logged, prefix), 1)
        << row.id << ", page " << page << " " << close.what << "\n"
        << takeLog();
    EXPECT_EQ(wardTutorialCountLines(logged, prefix + "its page \"" + page + "\" was closed"), 1)
        << takeLog();
    EXPECT_EQ(profile->getMgTutStat().count(row.id), 1u) << "the tutorial counts as seen";
}

INSTANTIATE_TEST_SUITE_P(Games, WardTutorialPageClosed,
                         ::testing::Combine(::testing::ValuesIn(tutorialGames()),
                                            ::testing::ValuesIn(kCloses)),
                         [](const auto& info)
                         {
                             return testsupport::caseName(std::string(std::get<0>(info.param).id) + " " +
                                                          std::get<1>(info.param).what);
                         });

// ---- a node the tutorial needs removed ----

class WardTutorialNeedRemoved : public WardTutorial, public ::testing::WithParamInterface<Game>
{
};

TEST_P(WardTutorialNeedRemoved, EndsTheTutorialWithOneLineAndPlayGoesOn)
{
    const Game& row = GetParam();
    Tovan2::LogCapture lines;
    ASSERT_TRUE(openFirstPlay(row)) << row.id << " never opened\n" << takeLog();
    ASSERT_TRUE(untilTutorialShowsAPage()) << row.id << ": no tutorial page\n" << state();
    Tovan2::GameNode* need = row.need(*game);
    ASSERT_NE(need, nullptr) << row.id;
    // What a script's removeFromParent does.
    need->setObsolete(true);
    framesWithoutPlayer();

    EXPECT_TRUE(playedOut()) << row.id << ", its " << row.needName << " removed: " << state();
    const std::vector<std::string> logged = lines.takeLines();
    const std::string prefix = std::string("Error: MiniGame \"") + row.id + "\": its tutorial cannot go on: ";
    EXPECT_EQ(wardTutorialCountLines(logged, prefix), 1) << row.id << "\n" << takeLog();
    EXPECT_EQ(wardTutorialCountLines(logged, prefix + "its " + row.needName), 1) << takeLog();
    EXPECT_EQ(profile->getMgTutStat().count(row.id), 1u) << row.id << ": the tutorial counts as seen";
}

INSTANTIATE_TEST_SUITE_P(Games, WardTutorialNeedRemoved, ::testing::ValuesIn(tutorialGames()),
                         [](const auto& info) { return testsupport::caseName(info.param.id); });

// ---- a second copy opened by a script ----

class WardTutorialSecondCopy : public WardTutorial, public ::testing::WithParamInterface<Game>
{
};

TEST_P(WardTutorialSecondCopy, PlaysWithoutTheTutorialAndGivesThePauseBack)
{
    const Game& row = GetParam();
    Tovan2::LogCapture lines;
    ASSERT_TRUE(openFirstPlay(row)) << row.id << " never opened\n" << takeLog();
    ASSERT_TRUE(untilTutorialShowsAPage()) << row.id << ": no tutorial page\n" << state();
    // The hair planting game has no tutorial; its copy, without a patient, plants on the default
    // look's head.
    const bool firstPlay = profile->getMgTutStat().count(row.id) == 0;
    run(std::string("copy = scene:createDialog(describe('") + row.table + "')) scene:openDialog(copy)");
    if (row.need)
    {
        EXPECT_EQ(shift->getPausedForMinigame(), 2) << row.id << ": the copy holds the ward while it plays";
    }

    // The copy nobody plays runs to its time limit and closes: the pause is 0 only once both closed.
    EXPECT_TRUE(playedOut(true)) << row.id << ": " << state();
    const std::vector<std::string> logged = lines.takeLines();
    EXPECT_EQ(
        wardTutorialCountLines(logged, std::string("MiniGame \"") + row.id + "\": opened without a station"),
        firstPlay ? 1 : 0)
        << takeLog();
    // The station's first play runs its tutorial through; the copy runs none to end.
    EXPECT_EQ(
        wardTutorialCountLines(logged, std::string("MiniGame \"") + row.id + "\": its tutorial cannot go on"),
        0)
        << takeLog();
    const auto [line, times] = mostRepeated(logged);
    EXPECT_LE(times, 40) << row.id << ": a line floods the log: " << line;
}

INSTANTIATE_TEST_SUITE_P(Games, WardTutorialSecondCopy, ::testing::ValuesIn(kGames),
                         [](const auto& info) { return testsupport::caseName(info.param.id); });

// ---- a step that waits on the game for what never comes ----

// Pumps of a degree against a needle sinking ten turns a second: the valve never opens.
TEST_F(WardTutorial, AValveThatNeverOpensEndsTheTutorialAfterTheTimeLimitWithOneLine)
{
    const Game& row = kGames[6];
    ASSERT_STREQ(row.id, "BLOODPRESSURE");
    Tovan2::LogCapture lines;
    ASSERT_TRUE(
        openFirstPlay(row, "for _, e in ipairs(BloodPressure.levels) do"
                           "  e.pumpAngleMin = 1 e.pumpAngleMax = 1 e.angleDecreasePerSecondUp = 3600 end"))
        << takeLog();
    ASSERT_TRUE(untilTutorialShowsAPage()) << state();

    EXPECT_TRUE(playedOut()) << state();
    const std::vector<std::string> logged = lines.takeLines();
    const std::string prefix = "Error: MiniGame \"BLOODPRESSURE\": its tutorial cannot go on: ";
    EXPECT_EQ(wardTutorialCountLines(logged, prefix), 1) << takeLog();
    EXPECT_EQ(wardTutorialCountLines(logged, prefix + "it waited "), 1) << takeLog();
    EXPECT_EQ(wardTutorialCountLines(logged, "ms for the valve to open, longer than the time limit of"), 1)
        << takeLog();
    // The next patient's play goes without it: the same numbers hold the ward only once.
    EXPECT_EQ(profile->getMgTutStat().count(row.id), 1u) << "the tutorial counts as seen";
}

// ---- a slow player, and a game that never answers ----

// What keeps the tutorial's step waiting: the player, who is waited for however long, or the game,
// which may not keep the ward past the time limit.
struct Wait
{
    const char* what;
    int game;
    // Lua run once the minigame is open, with "game" set.
    const char* during;
    // The player moves while the row waits.
    bool plays;
    // The tail of the tutorial's line; empty when it has none.
    const char* logged;
};

void PrintTo(const Wait& wait, std::ostream* out)
{
    *out << wait.what;
}

const Wait kWaits[] = {
    {"a blood pressure player idle on the first page", 6, "", false, ""},
    {"an ultrasound player who never finds the baby", 8, "", false, ""},
    // Its frame runs with no time: held over the baby, the heartbeat's timer never fills.
    {"an ultrasound heartbeat that never comes", 8, "game.onTick = function(self, ms) self:tick(0) end", true,
     " ms for a heartbeat heard for "},
};

class WardTutorialWait : public WardTutorial, public ::testing::WithParamInterface<Wait>
{
};

TEST_P(WardTutorialWait, OnlyAGameThatNeverAnswersEndsTheTutorialWithALine)
{
    const Wait& row = GetParam();
    const Game& minigame = kGames[row.game];
    Tovan2::LogCapture lines;
    ASSERT_TRUE(openFirstPlay(minigame)) << row.what << "\n" << takeLog();
    run(row.during);
    ASSERT_TRUE(untilTutorialShowsAPage()) << row.what << ": " << state();
    // Twice the time limit goes by.
    const int limit = game->getTimeLimit();
    stepUntil(
        [&]
        {
            if (row.plays && game->isTutorialMode())
                playMoveOf(*game);
            return false;
        },
        2 * limit);
    const std::string prefix =
        std::string("Error: MiniGame \"") + minigame.id + "\": its tutorial cannot go on: ";
    std::vector<std::string> logged = lines.takeLines();
    if (!*row.logged)
    {
        EXPECT_EQ(wardTutorialCountLines(logged, prefix), 0) << row.what << ": a slow player was given up\n"
                                                             << takeLog();
        EXPECT_TRUE(game->isTutorialMode()) << row.what << ": " << state();
        EXPECT_FALSE(game->isFinished()) << row.what;
        // Once the player plays, the play ends as it does for anyone.
        EXPECT_TRUE(playedOut()) << row.what << ": " << state();
        logged = lines.takeLines();
        EXPECT_EQ(wardTutorialCountLines(logged, prefix), 0) << row.what << "\n" << takeLog();
        return;
    }
    // Nothing it waits for comes: it times out as lost and the ward goes on.
    EXPECT_TRUE(playedOut(true)) << row.what << ": " << state();
    for (const std::string& line : lines.takeLines())
        logged.push_back(line);
    EXPECT_EQ(wardTutorialCountLines(logged, prefix), 1) << row.what << "\n" << takeLog();
    EXPECT_EQ(wardTutorialCountLines(logged, prefix + "it waited "), 1) << row.what << "\n" << takeLog();
    EXPECT_EQ(wardTutorialCountLines(logged, row.logged), 1) << row.what << "\n" << takeLog();
    EXPECT_EQ(wardTutorialCountLines(logged, std::string("MiniGame \"") + minigame.id + "\": lost at level"),
              1)
        << row.what << "\n"
        << takeLog();
}

INSTANTIATE_TEST_SUITE_P(Games, WardTutorialWait, ::testing::ValuesIn(kWaits),
                         [](const auto& info) { return testsupport::caseName(info.param.what); });

} // namespace
} // namespace gametest
