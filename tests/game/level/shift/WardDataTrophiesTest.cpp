// Every trophy the ward gives is won by play: a profile a step short of the trophy plays one of
// the game's own shifts (cut down to the patients the trophy needs) with the rules' own clicks, and
// the trophy comes from the game's own code on the way: the check-out, a found thing, a minigame's
// end, the shift's end. No row awards or checks a trophy itself. The three trophies of the screens
// are won in their screens' tests: the room's last upgrade bought (7,
// ShopDialogs.BuyingTheRoomsLastUpgradeSavesItAsFullyDecorated), the credits watched to their end
// (27, DialogCreditsTest.TheScrollEndsWithTheClosingLineCentredThenWinsTheTrophyOnce) and the first
// purchase (28, ShopDataTest.OnlyAPurchaseGivesTheBigSpenderTrophy).
#include "engine/core/context/Services.h"
#include "engine/core/system/LogCapture.h"
#include "engine/core/system/LogFault.h"
#include "game/care/characters/Patient.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Disease.h"
#include "game/care/stations/BabyCorner.h"
#include "game/level/LevelContext.h"
#include "game/progress/context/TrophyServices.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/tasks/TaskSystem.h"
#include "tests/game/level/shift/WardDataRealProfileTest.h"
#include "tests/game/level/shift/WardDataTest.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace gametest
{
namespace
{

// Shortens the shift's description: only the arrivals the filter keeps (in their order, the first
// one second after the start), the clock closing soon after the last, and the target given.
const char* kShortShift = R"(
function shortShift(keep, target)
    local kept = {}
    for index, trigger in ipairs(levelDesc.trigger.triggers) do
        if trigger.trigger ~= "patient" or keep(index, trigger) then
            kept[#kept + 1] = trigger
        end
    end
    for _, trigger in ipairs(kept) do
        trigger.delay = 1000
    end
    levelDesc.trigger.triggers = kept
    levelDesc.patientsDue = #kept
    levelDesc.values.closeDelay = 20000
    levelDesc.targetScore = target or levelDesc.targetScore
end
function firstOf(count) return function(index) return index <= count end end
function guestOnly(index, trigger) return trigger.guest == true end
function stepped(name)
    return function(index, trigger)
        for _, step in ipairs(trigger.steps or {}) do
            if step == name then return true end
        end
        return false
    end
end
)";

class WardDataTrophiesTest;

// The game's answer to the trophies' question about the stations, as the application gives it: the
// current shift's level. Popups are their own tests' business.
class ShiftTrophyHost : public iTrophyServices
{
public:
    explicit ShiftTrophyHost(LevelContext& levels) : m_levels(levels), m_installed(this) {}
    Tovan2::GameNode* getPopupParent() override { return nullptr; }
    bool areAllStationsFilled() override
    {
        CareLevel* level = m_levels.getCurrentCareLevel();
        return level && level->areAllStationsFilled();
    }
    int getShiftGoldenPatients() override
    {
        CareLevel* level = m_levels.getCurrentCareLevel();
        return level ? level->score().getCheckoutGoldens() : 0;
    }
    int getShiftCheckoutRun() override
    {
        CareLevel* level = m_levels.getCurrentCareLevel();
        return level ? level->score().getCheckoutRun() : 0;
    }

private:
    LevelContext& m_levels;
    Tovan2::ScopedService<iTrophyServices> m_installed;
};

struct TrophyRow
{
    int trophy;
    const char* path;
    int room;
    int shift;
    // Lua run on the shift's "levelDesc" before its level is made.
    const char* shiftEdit;
    // The profile a step short of the trophy (the fixture's profile, before the shift is built).
    void (*prepare)(WardDataTrophiesTest&);
    // What the player does in a frame besides the rules' clicks; may be null.
    void (*during)(WardDataTrophiesTest&, CareLevel*);
};

class WardDataTrophiesTest : public WardDataRealProfileTest, public testing::WithParamInterface<TrophyRow>
{
public:
    CarePlayer& current() { return *profile; }
    void lua(const std::string& code) { run(code); }

    bool awarded(int number) const
    {
        const CareTrophyManager* trophies = profile ? profile->getTrophyManager() : nullptr;
        return trophies && trophies->isAwarded(number);
    }

    // A new current profile made after the Lua edit of "trophyDesc" (a lowered goal, say).
    void newProfile(const std::string& trophyEdit)
    {
        run(trophyEdit);
        profile = addProfile("tess", 1, 1);
    }

    // Every trophy but the named ones already on the shelf, as a long-played profile has them.
    void wonAllBut(std::initializer_list<int> missing)
    {
        for (int n = 1; n <= 30; ++n)
            if (std::find(missing.begin(), missing.end(), n) == missing.end())
                profile->getTrophyManager()->getTrophy("TROPHY" + std::to_string(n))->awarded = true;
    }

    // A click by the mouse on the body of the shift's named hidden thing, once it is there.
    void clickHidden(CareLevel* shift, const std::string& name)
    {
        const std::string object = "level:getObject('" + name + "')";
        if (!truth(object + " ~= nil and not " + object + ".found"))
            return;
        const float x = static_cast<float>(number(object + ".worldX")) - 6.0f;
        const float y = static_cast<float>(number(object + ".worldY")) - 16.0f;
        moveTo(shift, x, y);
        press(shift, x, y);
        release(shift, x, y);
    }

protected:
    void SetUp() override
    {
        WardDataRealProfileTest::SetUp();
        if (HasFatalFailure())
            return;
        trophyHost = std::make_unique<ShiftTrophyHost>(levels->context);
        run(kShortShift);
    }

    void TearDown() override
    {
        trophyHost.reset();
        WardDataRealProfileTest::TearDown();
    }

    std::unique_ptr<ShiftTrophyHost> trophyHost;
};

// Every shift of every room.
void allShiftRecords(WardDataTrophiesTest& test, void (*change)(ShiftStatistics&))
{
    for (int room = 1; room <= 5; ++room)
        for (int shift = 1; shift <= 5; ++shift)
            change(test.current().getShiftStats(room, shift));
}

void roomDoneButLast(WardDataTrophiesTest& test, int room)
{
    for (int shift = 1; shift <= 4; ++shift)
        test.current().getShiftStats(room, shift).completedLevel = 1;
}

// Every minigame at the top level the ward plays it at, for the current profile.
const char* kTopMiniGameLevels = "local levels = {} for name, _ in pairs(MiniGame) do levels[name] = 5 end "
                                 "ward.miniGameLevels[player] = levels";

// The completion trophy's profile: 11 guinea pigs (shift 1_1's is still hidden), two rooms fully
// decorated, 12 shifts passed at expert and 5 treasures.
void nearCompletion(WardDataTrophiesTest& test)
{
    int pigs = 0;
    int expert = 0;
    for (int room = 5; room >= 1; --room)
        for (int shift = 5; shift >= 1; --shift)
        {
            ShiftStatistics& record = test.current().getShiftStats(room, shift);
            if (pigs < 11 && !(room == 1 && shift == 1))
            {
                record.foundGuineaPig = true;
                ++pigs;
            }
            if (expert < 12)
            {
                record.completedLevel = 2;
                ++expert;
            }
        }
    test.current().getGameStats().allUpgrades[0] = true;
    test.current().getGameStats().allUpgrades[1] = true;
    for (int treasure = 6; treasure <= 10; ++treasure)
        test.current().foundBrindleObject(treasure);
}

const TrophyRow kRows[] = {
    {1, "first shift won", 1, 1, "shortShift(firstOf(1), 1)", [](WardDataTrophiesTest&) {}, nullptr},
    {2, "walk-in clinic's last shift passed", 1, 5, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { roomDoneButLast(t, 1); }, nullptr},
    {3, "room 2's last shift passed", 2, 5, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { roomDoneButLast(t, 2); }, nullptr},
    {4, "room 3's last shift passed", 3, 5, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { roomDoneButLast(t, 3); }, nullptr},
    {5, "room 4's last shift passed", 4, 5, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { roomDoneButLast(t, 4); }, nullptr},
    {6, "room 5's last shift passed", 5, 5, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { roomDoneButLast(t, 5); }, nullptr},
    {8, "the nurse's last steps of a long way", 1, 1, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { t.current().getGameStats().pixelsTraveled = 540096.0f - 60.0f; }, nullptr},
    {9, "a shift ended with its minigames at the top level", 2, 1, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { t.lua(kTopMiniGameLevels); }, nullptr},
    {10, "golden patients checked out in one shift", 1, 5, "shortShift(firstOf(5), 1)",
     [](WardDataTrophiesTest&) {}, nullptr},
    {11, "the fifth present", 1, 1, "shortShift(firstOf(2), 1)",
     [](WardDataTrophiesTest& t)
     {
         for (int n = 0; n < 4; ++n)
             t.current().addPresent("card");
     },
     nullptr},
    {12, "a shift finished the sixth time", 1, 1, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { t.current().getShiftStats(1, 1).numTimedShiftFinished = 5; }, nullptr},
    {13, "the eleventh different minigame played", 1, 5, "shortShift(stepped('bandaid'), 1)",
     [](WardDataTrophiesTest& t)
     {
         for (int game = 1; game <= 10; ++game)
             t.current().getGameStats().maxMinigameLevel[game] = 0;
     },
     nullptr},
    {14, "the last treasure found", 1, 2, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t)
     {
         for (int treasure = 2; treasure <= 10; ++treasure)
             t.current().foundBrindleObject(treasure);
     },
     [](WardDataTrophiesTest& t, CareLevel* shift) { t.clickHidden(shift, "treasure1"); }},
    {15, "the last guinea pig found", 1, 1, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t)
     {
         allShiftRecords(t, [](ShiftStatistics& record) { record.foundGuineaPig = true; });
         t.current().getShiftStats(1, 1).foundGuineaPig = false;
     },
     [](WardDataTrophiesTest& t, CareLevel* shift) { t.clickHidden(shift, "guineapig"); }},
    {16, "the nurse at a station before its patient", 1, 1, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { t.current().getGameStats().firstAtWorkStation = 24; }, nullptr},
    {17, "every shift finished without a minigame lost", 1, 1, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t)
     {
         allShiftRecords(t, [](ShiftStatistics& record) { record.minigameGrade = 0; });
         t.current().getShiftStats(1, 1).minigameGrade = -1;
     },
     nullptr},
    {18, "the tenth minigame played at its top level", 1, 5, "shortShift(stepped('bandaid'), 1)",
     [](WardDataTrophiesTest& t)
     {
         for (int game = 1; game <= 9; ++game)
             t.current().getGameStats().maxMinigameLevel[game] = 4;
         t.lua(kTopMiniGameLevels);
     },
     nullptr},
    {19, "the five hundredth patient healed", 1, 1, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t) { t.current().getGameStats().patientsHealed = 499; }, nullptr},
    {20, "patients checked out in one shift with no patient lost in between", 1, 1,
     "shortShift(firstOf(5), 1)", [](WardDataTrophiesTest&) {}, nullptr},
    {21, "the walk-in clinic's guest looked after", 1, 4, "shortShift(guestOnly, 1)",
     [](WardDataTrophiesTest&) {}, nullptr},
    {22, "room 2's guest looked after", 2, 4, "shortShift(guestOnly, 1)", [](WardDataTrophiesTest&) {},
     nullptr},
    {23, "room 3's guest looked after", 3, 4, "shortShift(guestOnly, 1)", [](WardDataTrophiesTest&) {},
     nullptr},
    {24, "room 4's guest looked after", 4, 4, "shortShift(guestOnly, 1)", [](WardDataTrophiesTest&) {},
     nullptr},
    {25, "room 5's guest looked after", 5, 4, "shortShift(guestOnly, 1)", [](WardDataTrophiesTest&) {},
     nullptr},
    {26, "every station of the room taken", 1, 1,
     // One patient for each station, the nearest first: the nurse is still at work there when the last
     // one sits down to wait.
     "shortShift(firstOf(3), 1); local order, k = { 'medicine', 'bandage', 'checkup' }, 0 "
     "for _, t in ipairs(levelDesc.trigger.triggers) do "
     "if t.trigger == 'patient' then k = k + 1; t.steps = { order[k] } end end",
     [](WardDataTrophiesTest&) {}, nullptr},
    {29, "the twelfth guinea pig, then the shift's end", 1, 1, "shortShift(firstOf(1), 1)", nearCompletion,
     [](WardDataTrophiesTest& t, CareLevel* shift) { t.clickHidden(shift, "guineapig"); }},
    {30, "the last trophy but one, then the last", 1, 1, "shortShift(firstOf(1), 1)",
     [](WardDataTrophiesTest& t)
     {
         nearCompletion(t);
         t.wonAllBut({29, 30});
     },
     [](WardDataTrophiesTest& t, CareLevel* shift) { t.clickHidden(shift, "guineapig"); }},
};

TEST_P(WardDataTrophiesTest, IsWonByPlay)
{
    const TrophyRow& row = GetParam();
    const auto started = std::chrono::steady_clock::now();
    newProfile("");
    row.prepare(*this);
    ASSERT_FALSE(awarded(row.trophy)) << "the profile already has it";
    CareLevel* shift = buildShift(roomShiftScript(row.room, row.shift), row.shiftEdit);
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    bool lastBeforeAll = true;
    const bool won = stepUntil(
        [&]
        {
            run("sendWaitingPatient()");
            if (shift->story().isInStoryMode())
                clickStory(shift);
            if (row.during)
                row.during(*this, shift);
            lastBeforeAll = lastBeforeAll && (!awarded(30) || awarded(29));
            return awarded(row.trophy) || openDialog<TestShiftEndCard>("DIALOG_SHIFTEND") != nullptr;
        },
        240000);
    EXPECT_TRUE(won) << "the shift neither ended nor gave the trophy";
    EXPECT_TRUE(awarded(row.trophy)) << "TROPHY" << row.trophy << " (" << row.path << ")\n" << takeLog();
    EXPECT_TRUE(lastBeforeAll) << "the last trophy came before the one before it";
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
    std::printf("TROPHY%d: %.1f s\n", row.trophy,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

INSTANTIATE_TEST_SUITE_P(Trophies, WardDataTrophiesTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<TrophyRow>& info)
                         { return "TROPHY" + std::to_string(info.param.trophy); });

// The game's weighted draw (the presents' pick): every entry with a positive weight comes, about
// as often as its share of the weights; a weight of 0 or less, and values that are not tables,
// never; a missing weight counts 1; nothing to draw gives nil.
class WardDataWeightedDrawTest : public WardDataTest
{
};

TEST_F(WardDataWeightedDrawTest, DrawsEachEntryByItsWeight)
{
    run(R"(
        entries = { { id = 'a' }, 'not a table', { id = 'b', weight = 3 }, { id = 'c', weight = 0 },
                    { id = 'd', weight = -2 }, { id = 'e', weight = 2 } }
        drawn = { a = 0, b = 0, c = 0, d = 0, e = 0 }
        for n = 1, 1200 do
            local entry = randomFromWeightedTable(entries)
            drawn[entry.id] = drawn[entry.id] + 1
        end
    )");
    const struct
    {
        const char* id;
        double share;
    } cases[] = {{"a", 1.0 / 6.0}, {"b", 3.0 / 6.0}, {"c", 0.0}, {"d", 0.0}, {"e", 2.0 / 6.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_NEAR(number(std::string("drawn.") + c.id) / 1200.0, c.share, 0.05);
    }
    for (const char* nothing : {"nil", "{}", "{ 'x', { weight = 0 } }", "7"})
    {
        SCOPED_TRACE(nothing);
        EXPECT_TRUE(truth(std::string("randomFromWeightedTable(") + nothing + ") == nil"));
    }
}

// The presents' kinds and their shares of the shipped weights; each id ends with the space that
// follows it in a list of drawn ids, so that one id is never counted inside another.
struct PresentShare
{
    const char* id;
    double share;
};
const PresentShare kPresentShares[] = {
    {"flowers ", 3.0 / 9.0}, {"chocolates ", 2.0 / 9.0}, {"card ", 4.0 / 9.0}};

// How often the kind's id stands as a whole word in the list of drawn ids.
int drawsOf(const std::string& drawn, const char* id)
{
    int count = 0;
    for (size_t at = drawn.find(id); at != std::string::npos; at = drawn.find(id, at + 1))
        count += at == 0 || drawn[at - 1] == ' ';
    return count;
}

// The presents come from a stream of their own, seeded at the first: the game's other draws
// between two presents (at each check-out the hearts flying to the bar, five or six of them, each
// with its draw) leave the presents as they were, and over 500 check-outs on the shipped data each kind comes
// within 0.065 of its share of the weights (three standard deviations).
TEST_F(WardDataWeightedDrawTest, PresentsDrawFromAStreamOfTheirOwn)
{
    CareLevel* shift = buildShift(roomShiftScript(1, 1));
    ASSERT_NE(shift, nullptr) << takeLog();
    // Paid patients' hearts: the script's hearts below are a bonus measured against them.
    shift->score().countPlayHearts(1000000);
    auto draws = [this](uint64_t seed, bool withHearts)
    {
        // A start of the game: the engine's generator seeded, the presents' stream drawn from it.
        context->random = std::make_shared<Tovan2::Random>(seed);
        run("ward.presentDraw = newRandomStream() ward.presents.draw = ward.presentDraw");
        return run(std::string("local ids = {} for n = 1, 500 do ") +
                   "ids[#ids + 1] = randomFromWeightedTable(ward.presents).id " +
                   (withHearts ? "for k = 1, 5 + n % 2 do tovan.random() end "
                                 "level:heartsToBar(5 + n % 2, 400, 300, false) "
                               : "") +
                   "end return table.concat(ids, ' ') .. ' '")
            .toString();
    };
    const std::string alone = draws(RANDOM_SEED, false);
    const std::string amongOthers = draws(RANDOM_SEED, true);
    EXPECT_EQ(alone, amongOthers) << "the game's other draws moved the presents";
    EXPECT_NE(draws(RANDOM_SEED + 1, true), amongOthers) << "another start hands out the same presents";
    for (const PresentShare& kind : kPresentShares)
    {
        const int count = drawsOf(amongOthers, kind.id);
        std::printf("%s%d of 500\n", kind.id, count);
        EXPECT_NEAR(count / 500.0, kind.share, 0.065) << kind.id;
    }
}

// The presents over 25 shifts of one run, as a player meets them: the game scene runs the first
// script again before each shift, and the draw goes on from the engine's generator across them.
// Over 250 presents each kind comes within 0.08 of its share of the weights (2.5 standard
// deviations); another start of the game (another seed) hands them out in another order.
TEST_F(WardDataWeightedDrawTest, PresentsGoOnAcrossShiftsAndDifferBetweenRuns)
{
    auto playRun = [this](uint64_t seed)
    {
        context->random = std::make_shared<Tovan2::Random>(seed);
        std::vector<std::string> shifts;
        for (int shift = 0; shift < 25; ++shift)
        {
            host->doFile("script/Main.lua", 0);
            shifts.push_back(
                run("local ids = '' for n = 1, 10 do "
                    "ids = ids .. randomFromWeightedTable(ward.presents).id .. ' ' end return ids")
                    .toString());
        }
        return shifts;
    };
    const std::vector<std::string> first = playRun(RANDOM_SEED);
    const std::vector<std::string> second = playRun(RANDOM_SEED + 1);
    EXPECT_NE(first, second) << "two runs hand out the same presents";
    EXPECT_NE(first[0], first[1]) << "a shift starts the draw over";
    for (const PresentShare& kind : kPresentShares)
    {
        int count = 0;
        for (const std::string& shift : first)
            count += drawsOf(shift, kind.id);
        EXPECT_NEAR(count / 250.0, kind.share, 0.08) << kind.id;
    }
}

// The trophies' counts of one shift, in plays of the shipped ward that the table's rows do not make.
class WardDataShiftCountsTest : public WardDataTrophiesTest
{
protected:
    // Plays the shift to its results card (or the frame limit), the player sending every waiting
    // patient but the one named; the shift's tallies are read before the next is built.
    bool playToResults(CareLevel* shift, const std::string& skipped)
    {
        run("skippedPatient = '" + skipped + "'");
        return stepUntil(
            [&]
            {
                run("sendWaitingPatientBut(skippedPatient)");
                if (shift->story().isInStoryMode())
                    clickStory(shift);
                return openDialog<TestShiftEndCard>("DIALOG_SHIFTEND") != nullptr;
            },
            240000);
    }

    // The ward's log lines since the mark, those of the shift just played.
    std::vector<std::string> wardLinesSince(size_t mark)
    {
        std::vector<std::string> lines;
        const std::string text = takeLog().substr(mark);
        for (size_t at = text.find("Ward: patient "); at != std::string::npos;
             at = text.find("Ward: patient ", at + 1))
            lines.push_back(text.substr(at, text.find('\n', at) - at));
        return lines;
    }

    void SetUp() override
    {
        WardDataTrophiesTest::SetUp();
        if (HasFatalFailure())
            return;
        run(R"(
            function sendWaitingPatientBut(name)
                if not level or not level.patients or not ward or not ward.canPick then
                    return
                end
                for _, patient in ipairs(level.patients) do
                    if patient:getName() ~= name and ward.canPick(patient) then
                        local station = level:getObject(patient.curStepValue)
                        if station and not station.workOrdered and
                           (patient.station == station or station:canPlace(patient)) then
                            if level:onClick(patient) and level:getSelectedObject() == patient then
                                station:onClick()
                            end
                            return
                        end
                    end
                end
            end
        )");
    }
};

// Five patients of the first shift, the third left waiting until it runs out of hearts (its hearts
// drop every 5 s) while the others are seen to: it is lost after the first check-outs and before
// the last, the run starts again from it, and four check-outs in the shift make no Combo Star.
TEST_F(WardDataShiftCountsTest, APatientLostInTheMiddleBreaksTheRunOfCheckOuts)
{
    newProfile("");
    CareLevel* shift =
        buildShift(roomShiftScript(1, 1),
                   "shortShift(firstOf(5), 1); local k = 0 "
                   "for _, t in ipairs(levelDesc.trigger.triggers) do "
                   "if t.trigger == 'patient' then k = k + 1; if k == 3 then t.patience = 5000 end end end");
    ASSERT_NE(shift, nullptr) << takeLog();
    const size_t mark = takeLog().size();
    endBeginCard(shift);
    ASSERT_TRUE(playToResults(shift, "patient3")) << takeLog();
    int paidBefore = 0;
    int paidAfter = 0;
    bool lost = false;
    const std::vector<std::string> lines = wardLinesSince(mark);
    SCOPED_TRACE(testing::PrintToString(lines));
    for (const std::string& line : lines)
    {
        if (line.find("patient3 ran out of hearts") != std::string::npos)
            lost = true;
        else if (line.find(" pays ") != std::string::npos)
            ++(lost ? paidAfter : paidBefore);
    }
    ASSERT_TRUE(lost) << takeLog();
    EXPECT_GE(paidBefore, 1) << "the loss came before any check-out";
    EXPECT_GE(paidAfter, 1) << "the loss came after the last check-out";
    EXPECT_EQ(paidBefore + paidAfter, 4);
    EXPECT_EQ(shift->score().getCheckoutRun(), paidAfter) << "the run counts from the loss";
    EXPECT_FALSE(awarded(20)) << "four check-outs with a patient lost among them";
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// Room 1's last shift (the first with golden hearts) played twice in the same run of the game, as
// the results card's replay does (the scripts' state goes on), each time with two patients of two
// treatments seen to at once so that they leave golden: each shift counts its own golden patients,
// and the golden trophy (three in one shift) is not won by the two shifts' sum.
TEST_F(WardDataShiftCountsTest, EachShiftCountsItsOwnGoldenPatients)
{
    newProfile("");
    int sum = 0;
    for (int play = 1; play <= 2; ++play)
    {
        SCOPED_TRACE(play);
        CareLevel* shift =
            buildShift(roomShiftScript(1, 5),
                       "shortShift(firstOf(2), 1) "
                       "for _, t in ipairs(levelDesc.trigger.triggers) do "
                       "if t.trigger == 'patient' then t.steps = { 'checkup', 'medicine' } end end");
        ASSERT_NE(shift, nullptr) << takeLog();
        const size_t mark = takeLog().size();
        endBeginCard(shift);
        ASSERT_TRUE(playToResults(shift, "")) << takeLog();
        int golden = 0;
        const std::vector<std::string> lines = wardLinesSince(mark);
        for (const std::string& line : lines)
            golden += line.find(" pays 6 hearts") != std::string::npos;
        EXPECT_EQ(shift->score().getCheckoutGoldens(), golden) << "this shift's golden patients alone";
        EXPECT_LT(golden, 3) << testing::PrintToString(lines);
        sum += golden;
        std::printf("golden patients of play %d: %d\n", play, golden);
        levels->context.releaseCurrent();
        step(0);
        scene->removeAllDialogs();
    }
    ASSERT_GE(sum, 3) << "the two shifts together sent fewer than three golden patients home";
    EXPECT_FALSE(awarded(10)) << "the golden trophy from two shifts' sum";
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

// A running shift of the shipped data with one patient just counted as paid ("paid"), a present
// in its hands (a second one is a script's), 100 coins and no trophy of the check-out's: each
// script call of the table tries to raise a count, the money or a trophy the play has not earned, or to
// hand the engine what it cannot take. Each is refused with exactly one line, the value kept.
class WardDataScriptCountsTest : public WardDataShiftCountsTest
{
public:
    // Shift 1_1 cut down by the edit, begun and played by the rules' clicks until its first patient
    // has paid (the Lua "paid") and the condition holds; null, with the test failed and the log, when
    // that did not come within the time.
    CareLevel* playUntilPaid(const std::string& edit, const std::function<bool(CareLevel&)>& also,
                             int withinMs)
    {
        CareLevel* shift = buildShift(roomShiftScript(1, 1), edit);
        if (!shift)
        {
            ADD_FAILURE() << "no shift was built\n" << takeLog();
            return nullptr;
        }
        // Who has paid, so that a row can find a patient that has not (the Lua "findUnpaid").
        run("local pay = ward.pay; payers = {}; ward.pay = function(p) payers[p] = true; pay(p); paid = paid "
            "or "
            "p end");
        run("function findUnpaid() for _, p in ipairs(level.patients or {}) do "
            "if not payers[p] then return p end end end");
        endBeginCard(shift);
        const bool paid = stepUntil(
            [&]
            {
                run("sendWaitingPatient()");
                return truth("paid ~= nil") && also(*shift);
            },
            withinMs);
        if (!paid)
        {
            ADD_FAILURE() << "no patient paid\n" << takeLog();
            return nullptr;
        }
        return shift;
    }

    // The faults among the lines the capture holds.
    static std::vector<std::string> faultsOf(Tovan2::LogCapture& capture)
    {
        std::vector<std::string> faults;
        for (const std::string& line : capture.takeLines())
            if (Tovan2::isLoggedFault(line))
                faults.push_back(line);
        return faults;
    }

    struct Kept
    {
        int32_t healed;
        int32_t presents;
        int32_t money;
        bool golden;
        bool combo;
        bool guest;
        int layerChildren;
        bool operator==(const Kept& other) const
        {
            return healed == other.healed && presents == other.presents && money == other.money &&
                   golden == other.golden && combo == other.combo && guest == other.guest &&
                   layerChildren == other.layerChildren;
        }
    };

    Kept kept(CareLevel* shift)
    {
        int children = 0;
        if (Tovan2::GameNode* layer = shift->layers().getLayer(Level::GAME_LAYER))
            for (Tovan2::GameNode* child = layer->firstChild(); child; child = child->getSibling())
                ++children;
        return {profile->getGameStats().patientsHealed,
                profile->getPresentsCount(),
                profile->getMoney(),
                awarded(10),
                awarded(20),
                awarded(23),
                children};
    }
};

struct ScriptCount
{
    const char* what;
    const char* call;
    // A piece of the one line that refuses it.
    const char* line;
};

const ScriptCount kScriptCounts[] = {
    {"the healed count raised by a script", "player.gameStats:incPatientsHealed()", "as it pays"},
    {"a second present of one paid patient", "paid:handPresent(0)", "handed its present already"},
    {"a present numbered nil", "paid:handPresent(nil)", "index nil is no whole number"},
    {"a present numbered by a text", "paid:handPresent('0')", "index a string is no whole number"},
    {"a present numbered NaN", "paid:handPresent(0/0)", "no whole number"},
    {"the golden trophy checked with a count of the script's",
     "player.trophyManager:checkGoldenPatientTrophy(1e9)", "not the shift's own"},
    {"the combo trophy checked with a count of the script's",
     "player.trophyManager:checkComboCheckoutTrophy(1e9)", "not the shift's own"},
    {"a fractional trophy number", "player.trophyManager:awardTrophy(20.5, 1)", "20.5 is no whole number"},
    {"a fractional guest trophy", "player.trophyManager:awardTrophy(23.5, 1)", "23.5 is no whole number"},
    {"money taken away by a negative amount", "player:decMoney(-1e9)", "the money is kept"},
    {"money added as a negative amount", "player:incMoney(-1e9)", "the money is kept"},
    {"money beyond its ceiling", "player:incMoney(2147483647)", "the money is kept"},
    {"money of no number", "player:incMoney(0/0)", "the money is kept"},
    {"money of an endless amount", "player:incMoney(1/0)", "the money is kept"},
    {"money of a fraction", "player:incMoney(2.5)", "the money is kept"},
    {"money given as text", "player:incMoney('1e9')", "the money is kept"},
    {"more money taken than there is", "player:decMoney(101)", "the money is kept"},
    {"a node the engine destroyed put back", "level.gameLayer:addChild(gone)", "the node is gone"},
    {"no node put in", "level.gameLayer:addChild(7)", "is no node"},
};

TEST_F(WardDataScriptCountsTest, EachIsRefusedWithOneLineAndTheValueKept)
{
    newProfile("");
    profile->setMoney(100);
    CareLevel* shift = playUntilPaid(
        "shortShift(firstOf(2), 1)", [](CareLevel&) { return true; }, 120000);
    ASSERT_NE(shift, nullptr);
    // Its present: the one a patient in top health hands, or one of the script's now.
    run("paid:handPresent(0) -- the first");
    run("gone = level.gameLayer:newChild({ class = 'GameNode', name = 'gone' }); gone:removeFromParent()");
    step(0);
    step(16);
    ASSERT_TRUE(truth("tostring(gone) == '<deleted>'")) << "the node outlived its removal";
    Kept before = kept(shift);
    ASSERT_FALSE(before.golden || before.combo || before.guest);
    for (const ScriptCount& row : kScriptCounts)
    {
        SCOPED_TRACE(row.what);
        Tovan2::LogCapture lines;
        run(row.call);
        const std::vector<std::string> faults = faultsOf(lines);
        EXPECT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
        if (!faults.empty())
        {
            EXPECT_NE(faults[0].find(row.line), std::string::npos) << faults[0];
        }
        EXPECT_TRUE(kept(shift) == before) << row.call;
        before = kept(shift);
        // Again and again, as a script in a loop: the log's budget holds the repeats back, and
        // nothing moves.
        run(std::string("for n = 1, 1000 do ") + row.call + " end");
        EXPECT_TRUE(kept(shift) == before) << row.call << " a thousand times";
        // With a fault, the next row starts from what this one left.
        before = kept(shift);
    }
}

struct ScriptHearts
{
    const char* what;
    // A frame's calls of one binding.
    const char* call;
    // A piece of the one line that refuses it; none when play has earned it.
    const char* line;
};

// Every binding that can raise the shift's hearts, each called past what play has brought: the
// level's four, a sprite's two and a patient's pay (a station's finished work is the baby
// corner's test below). Each refusal says its line once a shift, so each row's call is a new one.
const ScriptHearts kScriptHearts[] = {
    {"the rush hour's bonus after its patients paid", "level:addHeartsWithFloater(5, 400, 240, true)",
     nullptr},
    {"a paid patient paying again", "paid:addHeartsWithFloater(3)", "has brought its hearts already"},
    {"a patient paying more than its worth", "unpaid:addHeartsWithFloater(7)", "more than its worth of 6"},
    {"a patient never admitted paying", "stray:addHeartsWithFloater(2)", "never admitted by the ward"},
    {"200 bonuses a frame with a floater",
     "for n = 1, 200 do level:addHeartScoreWithFloater(9, 400, 300, false) end", "past the"},
    {"200 level floaters a frame", "for n = 1, 200 do level:addHeartsWithFloater(9, 400, 300, false) end",
     "past the"},
    {"200 level flights a frame", "for n = 1, 200 do level:heartsToBar(9, 400, 300, false) end", "past the"},
    {"200 score changes a frame", "for n = 1, 200 do level:addHeartScore(9, true) end", "past the"},
    {"200 flights of a patient a frame", "for n = 1, 200 do paid:heartsToBar(9) end", "past the"},
    {"200 floaters of a station a frame",
     "for n = 1, 200 do level:getObject('checkout'):addHeartsWithFloater({9, true}) end", "past the"},
};

// The shift's hearts come from play alone: a patient the ward admitted brings its hearts once, as
// it pays, no more than its worth, and the level's bonuses never pass what play brought. Each
// script call past that is refused with one line, the hearts kept; a bonus within it (the rush
// hour's) counts.
TEST_F(WardDataScriptCountsTest, HeartsComeFromPlayAlone)
{
    newProfile("");
    CareLevel* shift = playUntilPaid(
        "shortShift(firstOf(4), 1)",
        [&](CareLevel& played)
        { return truth("findUnpaid() ~= nil") && played.score().getPlayHearts() >= 5; },
        240000);
    ASSERT_NE(shift, nullptr);
    run("unpaid = findUnpaid()");
    // A patient made while the ward's services were away: the ward never admitted it.
    {
        Tovan2::ScopedService<iCareLevelServices> noWard(nullptr);
        run("stray = level.gameLayer:newChild({ class = 'Patient', name = 'stray' })");
    }
    ASSERT_TRUE(truth("stray ~= nil and stray ~= unpaid")) << takeLog();
    const int brought = shift->score().getPlayHearts();
    for (const ScriptHearts& row : kScriptHearts)
    {
        SCOPED_TRACE(row.what);
        const int before = shift->heartScore().getScore().getTarget();
        const int bonusBefore = shift->score().getBonusHearts();
        Tovan2::LogCapture lines;
        run(row.call);
        const std::vector<std::string> faults = faultsOf(lines);
        const int after = shift->heartScore().getScore().getTarget();
        EXPECT_EQ(shift->score().getPlayHearts(), brought);
        EXPECT_LE(shift->score().getBonusHearts(), brought);
        if (!row.line)
        {
            // (The bare fixture has no floater font; that line is not the bonus's.)
            for (const std::string& fault : faults)
                EXPECT_EQ(fault.find("refused"), std::string::npos) << fault;
            EXPECT_EQ(after, before + 5);
            continue;
        }
        EXPECT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
        if (!faults.empty())
        {
            EXPECT_NE(faults[0].find(row.line), std::string::npos) << faults[0];
        }
        // Only what play has earned and no bonus has taken yet counts.
        EXPECT_LE(after, before + (brought - bonusBefore)) << row.call;
    }
}

struct CheckoutPay
{
    const char* what;
    // Makes admitted patients mid-shift as the ward does (the Lua `payers` lists them); then, the
    // treated ones treated, sends them on their way.
    const char* make;
    const char* send;
    int patients;
    bool treated;
    // A piece of the one line a patient is refused with; none when it brings its own.
    const char* line;
};

const CheckoutPay kCheckoutPays[] = {
    {"untreated patients paid straight at the check-out",
     "for n = 1, 20 do payers[n] = ward.admit({ look = 'MAN' }) end",
     "for n = 1, 20 do ward.pay(payers[n]) end", 20, false,
     "is not treated to the end; it brings no hearts and is not counted as healed"},
    {"an untreated patient walked to the check-out", "payers[1] = ward.admit({ look = 'MAN' })",
     "ward.sendToCheckout(payers[1])", 1, false, "is not treated to the end; it brings no hearts"},
    {"a patient whose every step a script removed, walked to the check-out",
     "payers[1] = ward.admit({ look = 'MAN' })\n"
     "while payers[1].hasDiseaseStepsLeft do payers[1]:removeCurrentStep() end",
     "ward.sendToCheckout(payers[1])", 1, false, "is not treated to the end; it brings no hearts"},
    {"a treated patient a script sets at the check-out", "payers[1] = ward.admit({ look = 'MAN' })",
     "payers[1]:setState('waiting at checkout')", 1, true,
     "is not paying at the check-out; it brings no hearts"},
    {"a treated patient walked to the check-out", "payers[1] = ward.admit({ look = 'MAN' })",
     "ward.sendToCheckout(payers[1])", 1, true, nullptr},
};

// A patient's hearts are its treatment's, as its count as healed and among the patients helped
// are: only a patient treated to the end and come to the check-out by its own walk brings them. One
// a script pays otherwise (a patient none of whose steps was done counts as untreated, however few
// steps a script left it) brings none and says so in one line, on the shift of the shipped data; a
// treated one still brings its own.
TEST_F(WardDataScriptCountsTest, APatientsHeartsComeFromItsTreatmentAndItsWalk)
{
    for (const CheckoutPay& row : kCheckoutPays)
    {
        SCOPED_TRACE(row.what);
        newProfile("");
        CareLevel* shift = buildShift(roomShiftScript(1, 1), "shortShift(firstOf(1), 1)");
        ASSERT_NE(shift, nullptr) << takeLog();
        endBeginCard(shift);
        // Each row's lines are written in full, whatever an earlier row wrote from the same place.
        host->reports().forgetPlaces();
        Tovan2::LogCapture lines;
        run("payers = {}");
        run(row.make);
        std::vector<Tovan2::SmartPtr<Patient>> payers;
        for (int n = 1; n <= row.patients; ++n)
        {
            payers.emplace_back(dynamic_cast<Patient*>(
                shift->objects().findObject(text("payers[" + std::to_string(n) + "]:getName()"))));
            ASSERT_TRUE(payers.back() && payers.back()->getDisease()) << takeLog();
            // The ward's own treatment: its steps done, as its stations do them.
            while (row.treated && payers.back()->getDisease()->hasStepsLeft())
                payers.back()->getDisease()->advance();
        }
        run(row.send);
        ASSERT_TRUE(stepUntil(
            [&]
            {
                for (int n = 1; n <= row.patients; ++n)
                    if (!truth("payers[" + std::to_string(n) + "].paid"))
                        return false;
                return true;
            },
            60000))
            << takeLog();
        std::vector<std::string> refusals;
        for (const std::string& line : faultsOf(lines))
            if (line.find("brings no hearts") != std::string::npos)
                refusals.push_back(line);
        for (const Tovan2::SmartPtr<Patient>& payer : payers)
            EXPECT_EQ(payer->isCountedPaid(), row.line == nullptr) << "counted as healed";
        EXPECT_EQ(shift->score().getPatientsHelped(), row.line ? 0 : row.patients);
        if (!row.line)
        {
            EXPECT_EQ(refusals, std::vector<std::string>());
            EXPECT_GE(shift->score().getPlayHearts(), 1);
            continue;
        }
        EXPECT_EQ(shift->score().getPlayHearts(), 0);
        EXPECT_EQ(shift->heartScore().getScore().getTarget(), 0);
        // A line a patient at most, whichever of its hearts and its count asked first (the log's
        // budget holds back repeats of a line).
        EXPECT_FALSE(refusals.empty());
        EXPECT_LE(refusals.size(), static_cast<size_t>(row.patients)) << testing::PrintToString(refusals);
        for (const std::string& refusal : refusals)
            EXPECT_NE(refusal.find(row.line), std::string::npos) << refusal;
    }
}

// Every binding whose name speaks of hearts either can raise the shift's hearts, and is called in
// a row of the table above, or raises none (it reads them, or touches a patient's own heart row).
// A binding added later fails here until it is placed in one or the other.
TEST_F(WardDataScriptCountsTest, EveryHeartsBindingIsARowOrRaisesNone)
{
    const std::string found = text(R"((function()
        local found = {}
        for name, class in pairs(__classes.declared) do
            if __classes.native[name] and type(class) == 'table' then
                for key, value in pairs(class) do
                    if type(key) == 'string' and type(value) == 'function' and key:lower():find('heart') then
                        found[#found + 1] = name .. ':' .. key
                    end
                end
            end
        end
        table.sort(found)
        return table.concat(found, ' ')
    end)())");
    // The shift's score read; a flight into a patient's own heart row.
    const std::vector<std::string> raisingNone = {"CareLevel:getHeartScore",
                                                  "HealthSprite:addOneFlyingHeart"};
    std::vector<std::string> unplaced;
    for (size_t at = 0; at < found.size();)
    {
        size_t end = found.find(' ', at);
        if (end == std::string::npos)
            end = found.size();
        const std::string binding = found.substr(at, end - at);
        at = end + 1;
        const std::string method = ":" + binding.substr(binding.find(':') + 1) + "(";
        const bool row = std::any_of(std::begin(kScriptHearts), std::end(kScriptHearts),
                                     [&](const ScriptHearts& entry)
                                     { return std::string(entry.call).find(method) != std::string::npos; });
        if (!row && std::find(raisingNone.begin(), raisingNone.end(), binding) == raisingNone.end())
            unplaced.push_back(binding);
    }
    EXPECT_EQ(unplaced, std::vector<std::string>());
}

// The baby corner's hearts are play: the player's nurse served a baby's need. On a running shift
// of the shipped data, before any patient has paid, the hero's work at a corner pays its hearts
// (the sooner served, the more; 2 at most) and a bonus of as many may follow them. A script's
// finish of the corner's work, a second finish of the work, or one of no work of the nurse's
// pays nothing more.
TEST_F(WardDataScriptCountsTest, TheBabyCornersHeartsArePlayBeforeAnyPatientPays)
{
    newProfile("");
    profile->setShiftIdAndFile(1, 1);
    CareLevel* shift = buildShift("script/shifts/shift1_1.lua",
                                  "shortShift(firstOf(1), 1) "
                                  "levelDesc.treatments.MILK = { class = 'Step', value = 'MILK', "
                                  "workIcon = 'ICON_BANDAGE', duration = 500, cureDuration = 500 }");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run("corner = level:add({ class = 'BabyCorner', name = 'corner', x = hero.worldX, y = hero.worldY })");
    ASSERT_TRUE(truth("corner ~= nil")) << takeLog();
    auto* corner = dynamic_cast<BabyCorner*>(shift->objects().findStation("corner"));
    ASSERT_NE(corner, nullptr) << takeLog();
    // A new corner's first frame ends the empty need it starts with.
    step(16);
    run("corner:handleTrigger('MILK')");
    ASSERT_EQ(corner->getNeed(), "MILK") << takeLog();
    ASSERT_EQ(shift->score().getPlayHearts(), 0) << "a patient paid first";
    Tovan2::LogCapture lines;
    // The ward's own order of the hero's work at a station.
    run("work = taskSystem:addTask({ class = 'WorkTask', actor = hero, target = corner })");
    ASSERT_TRUE(stepUntil([&] { return shift->score().getPlayHearts() > 0; }, 20000)) << takeLog();
    const int earned = shift->score().getPlayHearts();
    EXPECT_GE(earned, 1);
    EXPECT_LE(earned, 2);
    EXPECT_EQ(shift->heartScore().getScore().getTarget(), earned);
    std::vector<std::string> refusals;
    for (const std::string& line : lines.takeLines())
        if (line.find("refused") != std::string::npos)
            refusals.push_back(line);
    EXPECT_EQ(refusals, std::vector<std::string>());

    // The work paid once: its finish again, a script's finish of no work and a served need whose
    // finish a script makes pay nothing more.
    run("corner:onWorkFinish(work) corner:onWorkFinish(nil)");
    run("corner:handleTrigger('MILK') corner:onWorkStart(nil) for n = 1, 100 do corner:onWorkFinish(nil) "
        "end");
    EXPECT_EQ(shift->score().getPlayHearts(), earned);
    EXPECT_EQ(shift->heartScore().getScore().getTarget(), earned);
    int said = 0;
    for (const std::string& line : lines.takeLines())
        said += Tovan2::isLoggedFault(line) &&
                line.find("of no running work of the nurse's") != std::string::npos;
    EXPECT_EQ(said, 1) << "one line for the script's finishes";

    // A bonus may follow them.
    run("level:addHeartsWithFloater(" + std::to_string(earned) + ", 400, 240, false)");
    EXPECT_EQ(shift->score().getBonusHearts(), earned);
    EXPECT_EQ(shift->heartScore().getScore().getTarget(), 2 * earned);
}

// A work is paid once however a script finishes it: the nurse's work at a corner finished by a
// script while it runs pays its hearts then, and a need a script serves into the same running work
// pays nothing more, neither by a script's finish nor by the work's own.
TEST_F(WardDataScriptCountsTest, ARunningWorkAScriptFinishesIsPaidOnce)
{
    newProfile("");
    profile->setShiftIdAndFile(1, 1);
    CareLevel* shift = buildShift("script/shifts/shift1_1.lua",
                                  "shortShift(firstOf(1), 1) "
                                  "levelDesc.treatments.MILK = { class = 'Step', value = 'MILK', "
                                  "workIcon = 'ICON_BANDAGE', duration = 3000, cureDuration = 500 }");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    run("corner = level:add({ class = 'BabyCorner', name = 'corner', x = hero.worldX, y = hero.worldY })");
    auto* corner = dynamic_cast<BabyCorner*>(shift->objects().findStation("corner"));
    ASSERT_NE(corner, nullptr) << takeLog();
    step(16);
    run("corner:handleTrigger('MILK')");
    ASSERT_EQ(corner->getNeed(), "MILK") << takeLog();
    Tovan2::LogCapture lines;
    run("work = taskSystem:addTask({ class = 'WorkTask', actor = hero, target = corner })");
    // The nurse serves the need: her work runs.
    ASSERT_TRUE(stepUntil([&] { return corner->getNeed().empty(); }, 20000)) << takeLog();
    ASSERT_EQ(shift->score().getPlayHearts(), 0) << "the work ended before the script's finish";
    run("corner:onWorkFinish(work)");
    const int earned = shift->score().getPlayHearts();
    ASSERT_GE(earned, 1) << "the script's finish of the running work paid nothing\n" << takeLog();
    // A need served into the same running work, finished by the script, then by the work itself.
    run("corner:handleTrigger('MILK') corner:onWorkStart(work) corner:onWorkFinish(work)");
    run("corner:handleTrigger('MILK') corner:onWorkStart(work)");
    ASSERT_NE(shift->tasks().getTaskSystem(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return !shift->tasks().getTaskSystem()->hasWorkAt(corner); }, 20000))
        << takeLog();
    EXPECT_EQ(shift->score().getPlayHearts(), earned);
    EXPECT_EQ(shift->heartScore().getScore().getTarget(), earned);
    int said = 0;
    for (const std::string& line : faultsOf(lines))
        said += line.find("of a work paid for already") != std::string::npos;
    EXPECT_EQ(said, 1) << "one line for the work's later finishes";
}

struct BonusCall
{
    const char* what;
    // A level binding's bonus, %d its hearts.
    const char* call;
};

const BonusCall kBonusCalls[] = {
    {"a bonus counted", "level:addHeartScore(%d, true)"},
    {"a bonus with a floater", "level:addHeartsWithFloater(%d, 400, 240, false)"},
    {"a bonus flown to the bar", "level:heartsToBar(%d, 400, 300, false)"},
};

// The shift's bonus hearts reach what its play brought and not one heart past it: through each
// binding, a bonus one heart past what is left is refused, one within is taken, and the last of
// what is left is taken to the heart.
TEST_F(WardDataScriptCountsTest, ABonusOneHeartPastWhatPlayBroughtIsRefused)
{
    newProfile("");
    CareLevel* shift = playUntilPaid(
        "shortShift(firstOf(2), 1)", [](CareLevel& played) { return played.score().getPlayHearts() >= 4; },
        240000);
    ASSERT_NE(shift, nullptr);
    const int brought = shift->score().getPlayHearts();
    auto call = [](const BonusCall& row, int hearts)
    {
        char text[128];
        std::snprintf(text, sizeof text, row.call, hearts);
        return std::string(text);
    };
    for (const BonusCall& row : kBonusCalls)
    {
        SCOPED_TRACE(row.what);
        const int left = brought - shift->score().getBonusHearts();
        const int before = shift->heartScore().getScore().getTarget();
        run(call(row, left + 1));
        EXPECT_EQ(shift->score().getBonusHearts(), brought - left) << "one heart past was taken";
        EXPECT_EQ(shift->heartScore().getScore().getTarget(), before);
        run(call(row, 1));
        EXPECT_EQ(shift->score().getBonusHearts(), brought - left + 1);
    }
    const int left = brought - shift->score().getBonusHearts();
    ASSERT_GE(left, 1);
    run(call(kBonusCalls[0], left));
    EXPECT_EQ(shift->score().getBonusHearts(), brought) << "the last of what play brought was refused";
    run(call(kBonusCalls[0], 1));
    EXPECT_EQ(shift->score().getBonusHearts(), brought);
}

// The check-out's trophies read the shift's own tallies: a script that checks them with the very
// count the shift keeps still grants nothing short of the goal, and a golden patient's check-out
// counts once however often a script asks.
TEST_F(WardDataScriptCountsTest, TheCheckOutsTrophiesReadTheShiftsOwnTallies)
{
    newProfile("");
    CareLevel* shift = buildShift(roomShiftScript(1, 1), "shortShift(firstOf(2), 1)");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    ASSERT_TRUE(playToResults(shift, "")) << takeLog();
    const int run1 = shift->score().getCheckoutRun();
    EXPECT_EQ(run1, 2) << "both patients counted in the run";
    Tovan2::LogCapture lines;
    run("for n = 1, 50 do player.trophyManager:checkComboCheckoutTrophy(" + std::to_string(run1) +
        ") player.trophyManager:checkComboCheckoutTrophy() end");
    EXPECT_EQ(shift->score().getCheckoutRun(), run1) << "a check moved the tally";
    EXPECT_FALSE(awarded(20)) << "two check-outs are short of the combo's goal";
    for (const std::string& line : lines.takeLines())
        EXPECT_FALSE(Tovan2::isLoggedFault(line)) << line;
}

// The table and the screens' own tests together cover the thirty trophies once each.
TEST(WardDataTrophiesTable, CoversEveryTrophyButTheScreensOnce)
{
    std::vector<int> seen(31, 0);
    for (const TrophyRow& row : kRows)
        ++seen.at(row.trophy);
    for (int n : {7, 27, 28})
        ++seen.at(n);
    for (int n = 1; n <= 30; ++n)
        EXPECT_EQ(seen[n], 1) << "TROPHY" << n;
}

} // namespace
} // namespace gametest
