// Every way a minigame opened by its station in the game's own ward can end, each a row of one
// table: closed by a script inside its own show, removed or made obsolete during its tick, shown
// again after it ended, a second copy opened beside it, its station or its patient removed during
// its tick or by the level script at its end, and a first play whose tutorial cannot go on. In
// every row the ward's pause is released, the station stops waiting, what went wrong is logged
// where the game had to step in, a script that fails every frame leaves one traceback, and the
// shift still comes to its end.
#include "tests/game/level/shift/WardDataMiniGameTest.h"

#include "engine/core/system/LogCapture.h"
#include "game/care/stations/WorkStation.h"
#include "tests/support/CaseName.h"

#include <string>

namespace gametest
{
namespace
{

// The shift a row plays and the minigame it waits for there.
struct Ward
{
    int room;
    int shift;
    const char* script;
    const char* minigameId;
};

constexpr Ward kBandage{1, 5, "script/shifts/shift1_5.lua", "BANDAID"};
constexpr Ward kXRay{3, 1, "script/shifts/shift3_1.lua", "XRAY"};
constexpr Ward kUltraSound{4, 1, "script/shifts/shift4_1.lua", "ULTRASOUND"};
constexpr Ward kHair{5, 1, "script/shifts/shift5_1.lua", "PLACEHAIR"};

// Who else counts on the row's station while its minigame is open: nobody, a second patient for
// the same treatment in the waiting line, or one already sent to the station.
enum class Second
{
    NONE,
    QUEUED,
    SENT,
};

// Game time the shift may take to end once its clock has run out: ample for any row, and the ward's
// usual tail (the shift's patients, rush hour and all, take about 130 s of it with no script at
// work). A second patient that no station takes in time would stand there for its patience, far
// longer.
constexpr int kAnyEnd = 240000;
constexpr int kUsualTail = 150000;

// One way to end. The Lua of `before` runs before the minigame opens; `during` once it is open,
// with the globals "game", "station", "patient" and "scene"; `afterEnd` once it has closed. A first
// play runs the tutorial and the quick players play; otherwise nobody plays and the clock runs out.
struct Path
{
    const char* what;
    Ward ward;
    bool firstPlay;
    const char* before;
    const char* during;
    const char* afterEnd;
    // A line the game logs for the row; empty when none is needed.
    const char* logged;
    Second second = Second::NONE;
    int endWithinMs = kAnyEnd;
    // How many script error reports (tracebacks) the row's minigame may write; -1: not counted.
    int tracebacks = -1;
};

void PrintTo(const Path& path, std::ostream* out)
{
    *out << path.what;
}

const Path kPaths[] = {
    {"closed by a script inside its own show", kBandage, false,
     "Bandaid.onShow = function(self) self:close() end", "", "", ""},
    {"removed from the tree during its own tick", kBandage, false, "",
     "game.onTick = once(function(self) self:removeFromParent() end)", "", "was removed before it ended"},
    {"made obsolete during its own tick", kBandage, false, "",
     "game.onTick = once(function(self) self.obsolete = true end)", "", "was removed before it ended"},
    {"shown again by a script after it ended", kBandage, false, "", "", "scene:openDialog(game)",
     "shown again after it ended"},
    {"a second copy opened by a script while it is open", kBandage, false, "",
     "copy = scene:createDialog(describe('Bandaid')) scene:openDialog(copy)", "", ""},
    // The copy has no station: it plays without the tutorial, which waits for pieces it cannot draw.
    {"a second copy opened by a script on a first play", kBandage, true, "",
     "copy = scene:createDialog(describe('Bandaid')) scene:openDialog(copy)", "",
     "opened without a station; it plays without its first-play tutorial"},
    {"its station removed during its tick", kBandage, false, "",
     "game.onTick = once(function() station:removeFromParent() end)", "", ""},
    {"its patient removed during its tick", kBandage, false, "",
     "game.onTick = once(function() patient:removeFromParent() end)", "", ""},
    {"its station removed by the level script at its end", kBandage, false, "",
     "atEnd(function() station:removeFromParent() end)", "", ""},
    {"its patient removed by the level script at its end", kBandage, false, "",
     "atEnd(function() patient:removeFromParent() end)", "", ""},
    {"a first play whose piece method errs", kXRay, true,
     "getClass('XRayPiece').isInRange = function() error('no range') end", "", "",
     "its tutorial cannot go on", Second::NONE, kAnyEnd, 1},
    {"a first play whose resident is removed while it is set up", kBandage, true,
     "Bandaid.onShow = function(self) self:getChild('RESIDENT'):removeFromParent() end", "", "",
     "its tutorial cannot go on"},
    // Refused when configured: a heartbeat that is never heard long enough would hold the tutorial.
    {"a first play whose heart duration never beats", kUltraSound, true,
     "for _, entry in ipairs(UltraSound.levels) do entry.heartDuration = -1 end", "", "",
     "\"heartDuration\" is -1, not a number within 1"},
    // The station or its patient goes while a second patient for the same treatment waits in the
    // line or is on its way there (`whenAsked` runs its deed while the station asks the level for
    // the minigame's level), or the patient can no longer be treated while the minigame is open:
    // the shift ends within its usual tail all the same.
    {"its station removed during its tick with a second patient queued", kBandage, false, "",
     "game.onTick = once(function() station:removeFromParent() end)", "",
     "any more; patient second leaves the ward", Second::QUEUED, kUsualTail},
    {"its station removed during its tick with a second patient sent", kBandage, false, "",
     "game.onTick = once(function() station:removeFromParent() end)", "",
     "any more; patient second leaves the ward", Second::SENT, kUsualTail},
    {"its patient removed during its tick with a second patient queued", kBandage, false, "",
     "game.onTick = once(function() patient:removeFromParent() end)", "",
     "its patient left the ward; it closes as abandoned", Second::QUEUED, kUsualTail},
    {"its patient removed during its tick with a second patient sent", kBandage, false, "",
     "game.onTick = once(function() patient:removeFromParent() end)", "",
     "its patient left the ward; it closes as abandoned", Second::SENT, kUsualTail},
    {"its station removed by the level script at its end with a second patient sent", kBandage, false, "",
     "atEnd(function() station:removeFromParent() end)", "", "any more; patient second leaves the ward",
     Second::SENT, kUsualTail},
    {"its patient removed by the level script at its end with a second patient queued", kBandage, false, "",
     "atEnd(function() patient:removeFromParent() end)", "", "", Second::QUEUED, kUsualTail},
    {"its station removed while it asks the level with a second patient queued", kBandage, false,
     "whenAsked('bandage', function() station:removeFromParent() end)", "", "",
     "the station left the ward while \"getMiniGameLevel\" was asked", Second::QUEUED, kUsualTail},
    {"its patient removed while it asks the level with a second patient sent", kBandage, false,
     "whenAsked('bandage', function() patient:removeFromParent() end)", "", "",
     "its patient left the ward while \"getMiniGameLevel\" was asked", Second::SENT, kUsualTail},
    {"its patient out of hearts while it is open", kBandage, false, "",
     "game.onTick = once(function() patient:addHealth(-10) end)", "",
     "its patient ran out of hearts; it closes as abandoned", Second::NONE, kUsualTail},
    {"its patient let go by the station while it is open", kBandage, false, "",
     "game.onTick = once(function() station:leave(patient) end)", "",
     "the station let its patient go; it closes as abandoned", Second::NONE, kUsualTail},
    // What a first play's tutorial points at, needs, asks or waits for, going wrong only later.
    {"a first play whose baby is removed while it is set up", kUltraSound, true,
     "UltraSound.onShow = function(self) self:getChild('BABY'):removeFromParent() end", "", "",
     "its tutorial cannot go on: its sprite \"BABY\" was removed"},
    {"a first play whose piece method errs after its first call", kXRay, true,
     "getClass('XRayPiece').isInRange = function(self)"
     "  if self.asked then error('no range') end self.asked = true return false end",
     "", "", "its tutorial cannot go on: its script call \"isInRange\" raised an error", Second::NONE,
     kAnyEnd, 1},
    {"a first play whose heart duration is an hour", kUltraSound, true,
     "for _, entry in ipairs(UltraSound.levels) do entry.heartDuration = 3600000 end", "", "",
     "\"heartDuration\" is 3600000 ms, longer than the time limit of"},
    {"a spot chooser that errs on every call", kHair, false,
     "PlaceHair.chooseSpot = function() error('no spot') end", "", "",
     "more errors of its script calls (the last in \"chooseSpot\")", Second::NONE, kAnyEnd, 1},
};

// The script error reports among the captured lines.
int countTracebacks(const std::vector<std::string>& lines)
{
    int count = 0;
    for (const std::string& line : lines)
        count += line.find("a Lua error:") != std::string::npos ? 1 : 0;
    return count;
}

// The Lua helpers of the rows.
constexpr const char* kHelpers = R"(
    -- The deed runs when the level's script hears of the minigame's end, before the script's own work.
    function atEnd(deed)
        for _, name in ipairs({ 'incMiniGameLevel', 'resetMiniGameLevel' }) do
            local own = level[name]
            level[name] = function(self, ...)
                deed()
                return own(self, ...)
            end
        end
    end
    -- The deed runs while the station of the name asks the level for its minigame's level, with
    -- "station" and "patient" the station and its patient, and the row's second patient added.
    function whenAsked(name, deed)
        local own = level.getMiniGameLevel
        level.getMiniGameLevel = function(self, ...)
            if not asked then
                asked = true
                station = level:getObject(name)
                patient = station and station:getOccupant(0)
                addSecond()
                deed()
            end
            return own(self, ...)
        end
    end
    -- The row's second patient for the treatment of "patient": in the waiting line ("queued") or
    -- sent to "station" as a player sends it ("sent"). Its patience outlasts any wait of the test.
    function addSecond()
        if not secondKind or not station or not patient then
            return
        end
        second = ward.admit({ look = 'MAN', steps = { patient.curStepValue }, patience = 600000 })
        second:setName('second')
        if secondKind == 'sent' then
            ward.sendToStation(second, station)
            ward.orderWork(station)
        else
            second:enterQueue(level:getObject('reception').queue)
            second:setState('walking to queue')
        end
    end
)";

class WardDataMiniGameEnds : public WardDataMiniGameTest, public ::testing::WithParamInterface<Path>
{
protected:
    bool luaTrue(const char* name) { return Tovan2::LuaVar(host->getGlobals()[name]).toBool(); }

    // Patients are sent on until a station opens the row's minigame, or until a station asked the
    // level for its level when the row acts then; the room's other minigames that come first are
    // played by their quick players.
    WorkStation* openRowGame(CareLevel& shift, const Path& path)
    {
        return openStationGame(shift, path.ward.minigameId, [this] { return luaTrue("asked"); });
    }
};

const char* secondKind(Second second)
{
    switch (second)
    {
    case Second::QUEUED:
        return "secondKind = 'queued'";
    case Second::SENT:
        return "secondKind = 'sent'";
    case Second::NONE:
        break;
    }
    return "secondKind = nil";
}

TEST_P(WardDataMiniGameEnds, ReleasesTheWardAndTheShiftGoesOn)
{
    const Path& path = GetParam();
    playsMiniGames = false;
    if (!path.firstPlay)
        profile->getMgTutStat().insert(path.ward.minigameId);
    profile->setShiftIdAndFile(path.ward.room, path.ward.shift);
    CareLevel* shift = buildShift(path.ward.script);
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run(kDescribeMiniGame);
    run(kHelpers);
    run(secondKind(path.second));
    run(path.before);
    Tovan2::LogCapture reports;

    WorkStation* station = openRowGame(*shift, path);
    const bool asked = luaTrue("asked");
    ASSERT_TRUE(station || asked) << path.what << ": no station opened " << path.ward.minigameId << "\n"
                                  << takeLog();
    // Acting while the station asked, the row may leave no minigame open to wait for.
    auto* game = station ? dynamic_cast<MiniGame*>(station->getMiniGameDialog()) : nullptr;
    Tovan2::SmartPtr<Tovan2::Dialog> held(game);
    Tovan2::WeakRef<WorkStation> stationAlive(station);
    if (game)
    {
        setGlobal("game", game);
        setGlobal("station", station);
        setGlobal("patient", game->stationPatient());
        setGlobal("scene", scene.get());
        if (!asked)
            run("addSecond()");
        run(path.during);
    }

    // The minigame ends one way or another; after its end the row's script may act again.
    playsMiniGames = path.firstPlay;
    bool afterEndRun = std::string(path.afterEnd).empty();
    const bool released = stepUntil(
        [&]
        {
            if (!afterEndRun && game && game->isFinished())
            {
                afterEndRun = true;
                run(path.afterEnd);
                return false;
            }
            WorkStation* at = stationAlive.peek();
            return afterEndRun && shift->getPausedForMinigame() == 0 && !(at && at->hasOpenMiniGame());
        },
        120000);
    WorkStation* at = stationAlive.peek();
    EXPECT_TRUE(released) << path.what << ": the ward's pause is " << shift->getPausedForMinigame()
                          << ", the station "
                          << (!at                     ? "is gone"
                              : at->hasOpenMiniGame() ? "still waits"
                                                      : "is done")
                          << "\n"
                          << takeLog();
    if (path.tracebacks >= 0)
    {
        EXPECT_EQ(countTracebacks(reports.takeLines()), path.tracebacks) << path.what;
    }

    // No new patients come: the shift ends once the ward has emptied.
    shift->clock().setLevelDuration(0);
    playsMiniGames = true;
    EXPECT_TRUE(stepUntil(
        [&]
        {
            run("sendOne()");
            if (shift->story().isInStoryMode())
                clickStory(shift);
            return shift->flow().getShiftState() >= CareLevel::FINISHING;
        },
        path.endWithinMs))
        << path.what << ": the shift stays in state " << shift->flow().getShiftState() << " with "
        << shift->collectPatients(false).size() << " patients, the ward's pause "
        << shift->getPausedForMinigame() << "\n"
        << takeLog();
    EXPECT_EQ(shift->getPausedForMinigame(), 0) << path.what;
    // Some lines come only as the ward goes on (a patient sent away).
    if (*path.logged)
    {
        EXPECT_NE(takeLog().find(path.logged), std::string::npos) << path.what << "\n" << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, WardDataMiniGameEnds, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<Path>& info)
                         { return testsupport::caseName(info.param.what); });

} // namespace
} // namespace gametest
