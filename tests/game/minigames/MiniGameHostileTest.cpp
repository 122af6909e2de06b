// Every minigame opened by a work station from hostile descriptions: each configuration key of its
// own table, of its level's layout and level entries and of the shared layout missing or of a wrong
// kind, lists grown huge, tables emptied, pictures and masks missing or of the wrong kind, and the
// script functions it calls failing or calling back into it. Each run steps a bounded number of
// frames; the minigame either plays on or logs why and closes as failed, and the ward goes on.
#include "tests/game/minigames/MiniGameDataTest.h"

#include "engine/core/system/Log.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using minigametest::kMiniGames;
using minigametest::MiniGameDataTest;
using minigametest::MiniGameName;

// The level the minigames open at: the last, with the most of everything.
constexpr int kLevel = 5;
// How long a run is stepped at most: a refused minigame closes well within it.
constexpr int kRunMs = 3000;
// Frames a minigame that plays is stepped in play.
constexpr int kPlayFrames = 3;

// A change of the minigame's tables, applied to every key that `keys` (a Lua expression over the
// table name `name` and level `lvl`) lists; `value` is a Lua expression of the new value, over the
// key `key` and its old value `old`. A `value` of "nil" takes the key away.
struct Hostile
{
    const char* what;
    const char* keys;
    const char* value;
};

// Plain values, for every key.
constexpr const char* kEveryKey = "hostile.keys(name, lvl)";
// For the keys whose value is a function (the script's hooks).
constexpr const char* kFunctionKeys = "hostile.functionKeys(name, lvl)";
// For the keys whose value is a table.
constexpr const char* kTableKeys = "hostile.tableKeys(name, lvl)";

const Hostile kHostiles[] = {
    {"missing", kEveryKey, "nil"},
    {"a string", kEveryKey, "'hostile'"},
    {"a table", kEveryKey, "{ 'hostile', x = 'hostile' }"},
    {"a boolean", kEveryKey, "true"},
    {"not a number", kEveryKey, "0/0"},
    {"infinite", kEveryKey, "1/0"},
    {"negative", kEveryKey, "-1"},
    {"huge", kEveryKey, "1e300"},
    {"two to the 53", kEveryKey, "2^53"},
    {"a string of a megabyte", kEveryKey, "string.rep('x', 2^20)"},
    {"an empty table", kTableKeys, "{}"},
    {"a list of a million", kTableKeys, "hostile.million(old)"},
    {"each entry a string", kTableKeys, "hostile.eachEntry(old, 'hostile')"},
    {"each entry negative", kTableKeys, "hostile.eachEntry(old, -1)"},
    {"pictures missing", kTableKeys, "hostile.pictures(old, 'MISSING:minigames')"},
    {"pictures given a mask", kTableKeys, "hostile.pictures(old, hostile.aMask)"},
    {"masks given a picture", kTableKeys, "hostile.pictures(old, 'MINIGAME_ITEM:minigames', 'MASK')"},
    {"masks empty", kTableKeys, "hostile.pictures(old, 'HOSTILE_EMPTY_MASK:minigames', 'MASK')"},
    {"a hook that errs", kFunctionKeys, "function() error('hostile') end"},
    {"a hook that gives nil", kFunctionKeys, "function() return nil end"},
    {"a hook that gives a string", kFunctionKeys, "function() return 'hostile' end"},
    {"a hook that gives junk", kFunctionKeys, "hostile.junk"},
    {"a hook that calls back into the game", kFunctionKeys, "hostile.reentering(key)"},
};

// The Lua helpers of the changes.
constexpr const char* kHelpers = R"(
    hostile = {}
    local skipped = { class = true, layouts = true, levels = true }
    -- Of the shared table, the keys the minigames read (the rest are the dialog's).
    local shared = { 'minigameID', 'minigameIdx', 'duration', 'components', 'gameSprites', 'onShow',
                     'showResidentMessage', 'showResidentOk', 'showResidentYesNo' }
    -- Every key the minigame's configuration is merged from, with its value as merged.
    local function merged(name, lvl)
        local values = {}
        for _, k in ipairs(shared) do values[k] = MiniGame[k] end
        local t = _G[name]
        for _, from in ipairs({ t, t.layouts and t.layouts[lvl], t.levels and t.levels[lvl] }) do
            if type(from) == 'table' then
                for k, v in pairs(from) do
                    if type(k) == 'string' and not skipped[k] then values[k] = v end
                end
            end
        end
        -- A key no table gives is left out: its absence is the game's default, tried as "missing".
        return values
    end
    local function keysWhere(name, lvl, test)
        local keys = {}
        for k, v in pairs(merged(name, lvl)) do
            if test(v) then keys[#keys + 1] = k end
        end
        table.sort(keys)
        return keys
    end
    function hostile.keys(name, lvl) return keysWhere(name, lvl, function() return true end) end
    function hostile.functionKeys(name, lvl)
        return keysWhere(name, lvl, function(v) return type(v) == 'function' end)
    end
    function hostile.tableKeys(name, lvl)
        return keysWhere(name, lvl, function(v) return type(v) == 'table' end)
    end
    function hostile.old(name, lvl, key) return merged(name, lvl)[key] end
    -- The key given the value wherever the configuration is merged from.
    function hostile.set(name, lvl, key, value)
        local t = _G[name]
        MiniGame[key] = nil
        t[key] = nil
        for _, list in ipairs({ t.layouts or {}, t.levels or {} }) do
            for _, entry in pairs(list) do
                if type(entry) == 'table' then entry[key] = nil end
            end
        end
        t[key] = value
    end
    function hostile.million(old)
        local list = {}
        local first = old[1]
        if first == nil then first = next(old) and old[next(old)] end
        if first == nil then first = 0 end
        for i = 1, 1000000 do list[i] = first end
        return list
    end
    function hostile.eachEntry(old, value)
        local copy = {}
        for k in pairs(old) do copy[k] = value end
        return copy
    end
    hostile.aMask = 'HOSTILE_EMPTY_MASK:minigames'
    -- A copy with every text that names a picture (or, with `only`, a text that holds it) replaced.
    function hostile.pictures(old, by, only, seen)
        seen = seen or {}
        if seen[old] then return seen[old] end
        local copy = {}
        seen[old] = copy
        for k, v in pairs(old) do
            if type(v) == 'table' then
                copy[k] = hostile.pictures(v, by, only, seen)
            elseif type(v) == 'string' and (v:find(':minigames', 1, true) or k == 'image' or k == 'mask') and
                   (not only or v:find(only, 1, true)) then
                copy[k] = by
            else
                copy[k] = v
            end
        end
        return copy
    end
    function hostile.junk()
        return { strokes = 'x', num = 'x', dots = { 'x', { 1/0, 0/0 } }, pos = { 0/0 }, 'x', { } }
    end
    -- A hook that pays a reward, clicks the resident's balloon and calls itself again through the
    -- game, three deep.
    function hostile.reentering(key)
        local depth = 0
        return function(self, ...)
            if depth >= 3 or not (type(self) == 'table' or type(self) == 'userdata') then return nil end
            depth = depth + 1
            pcall(function() self:addReward(0, 0) end)
            pcall(function() self:_onResidentClick('ok', 'hostile') end)
            local again = self[key]
            local result = type(again) == 'function' and again(self, ...) or nil
            depth = depth - 1
            return result
        end
    end
)";

// The changes of one kind of key (values, tables or hooks) for one minigame: a case each, so that
// the minigame's pictures are read once for all the changes of the case.
struct Case
{
    const MiniGameName* game;
    const char* keys;
    const char* kind;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.game->table << " " << c.kind;
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const MiniGameName& game : kMiniGames)
        for (const auto& [keys, kind] : {std::pair{kEveryKey, "values"}, std::pair{kTableKeys, "tables"},
                                         std::pair{kFunctionKeys, "hooks"}})
            cases.push_back({&game, keys, kind});
    return cases;
}

class MiniGameHostile : public minigametest::MiniGameDataTest, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        MiniGameDataTest::SetUp();
        if (HasFatalFailure())
            return;
        addMask("minigames", "HOSTILE_EMPTY_MASK", 1, 1, [](int, int) { return false; });
        run(kHelpers);
    }

    // The shared table and the minigame's own as their scripts make them.
    void reloadScripts(const MiniGameName& game)
    {
        host->doFile("script/minigames/minigame.lua", 0);
        std::string file = game.table;
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (file == "laser")
            host->doFile("script/minigames/laser_strokes.lua", 0);
        if (file == "removal")
            host->doFile("script/minigames/removal_mazes.lua", 0);
        host->doFile("script/minigames/" + file + ".lua", 0);
    }

    std::vector<std::string> keysOf(const MiniGameName& game, const char* keys)
    {
        run("name, lvl = '" + std::string(game.table) + "', " + std::to_string(kLevel));
        const std::string list = text("table.concat(" + std::string(keys) + ", ',')");
        std::vector<std::string> out;
        std::istringstream in(list);
        for (std::string key; std::getline(in, key, ',');)
            out.push_back(key);
        return out;
    }

    // The minigame opened with the key changed and stepped; a failure names what went wrong.
    void playChanged(const MiniGameName& game, const Hostile& hostile, const std::string& key)
    {
        reloadScripts(game);
        run("name, lvl, key = '" + std::string(game.table) + "', " + std::to_string(kLevel) + ", '" + key +
            "'\nold = hostile.old(name, lvl, key)\nhostile.set(name, lvl, key, " + hostile.value + ")");
        const std::string what = std::string(game.table) + " with \"" + key + "\" " + hostile.what;
        // Each case's log stands alone: the same refusal met by the key before is not a repeat.
        Tovan2::logFlush();
        testing::internal::CaptureStderr();
        MiniGame* made = openFromData(game, kLevel);
        // Until a refused minigame has closed, or a few frames into play.
        int playFrames = 0;
        for (int ms = 0; made && ms < kRunMs && !made->isFinished() && playFrames < kPlayFrames; ms += kFrame)
        {
            step(kFrame);
            if (made->isActive())
                ++playFrames;
        }
        const std::string log = testing::internal::GetCapturedStderr();
        if (!made)
        {
            // Nothing made is said so.
            EXPECT_FALSE(log.empty()) << what << ": no minigame made, and nothing logged";
        }
        else if (made->isBroken())
        {
            EXPECT_NE(log.find("it closes as failed"), std::string::npos) << what << "\n" << log;
            EXPECT_TRUE(made->isFinished()) << what << ": refused, but not closed";
        }
        else
        {
            // Taken as harmless, it plays (its tutorial first when its id is another's, or already
            // timed out when it has no time): one that neither refuses nor starts stalls the ward.
            EXPECT_TRUE(made->isActive() || made->isTutorialMode() || made->hasFinishRun() ||
                        made->isFinished())
                << what << ": neither refused nor playing\n"
                << log;
        }
        releaseOpened();
        step(kFrame);
        EXPECT_EQ(ward->getPausedForMinigame(), 0) << what;
    }
};

TEST_P(MiniGameHostile, PlaysOnOrClosesAsFailedWithALoggedReason)
{
    const Case& c = GetParam();
    const std::vector<std::string> keys = keysOf(*c.game, c.keys);
    for (const Hostile& hostile : kHostiles)
        if (hostile.keys == c.keys)
            for (const std::string& key : keys)
                playChanged(*c.game, hostile, key);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, MiniGameHostile, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testsupport::caseName(std::string(info.param.game->table) + " " +
                                                          info.param.kind);
                         });

// A number of a minigame's description given out of range, as a text or as NaN: the minigame is
// refused with one line naming the key and the value as it was given, closes as failed without
// pausing the ward, and the ward goes on.
struct BadNumber
{
    const char* game;
    const char* key;
    const char* value; // a Lua expression
    const char* logged;
};

const BadNumber kBadNumbers[] = {
    {"Bandaid", "numPieces", "'12'",
     "MiniGame \"BANDAID\": \"numPieces\" is the string \"12\", not a number within 2 … 30"},
    {"Bandaid", "numPieces", "0/0", "MiniGame \"BANDAID\": \"numPieces\" is NaN, not a number within 2 … 30"},
    {"Bandaid", "acceptRadius", "-1",
     "MiniGame \"BANDAID\": \"acceptRadius\" is -1, not a number within 0 … 1000"},
    {"BloodPressure", "angleDecreasePerSecondDown", "1e308",
     "MiniGame \"BLOODPRESSURE\": \"angleDecreasePerSecondDown\" is 1e+308, not a number within 0 … 3600"},
    {"BloodPressure", "checkCount", "'5'",
     "MiniGame \"BLOODPRESSURE\": \"checkCount\" is the string \"5\", not a number within 1 … 20"},
    {"BloodPressure", "pumpAngleMax", "-1e308",
     "MiniGame \"BLOODPRESSURE\": \"pumpAngleMax\" is -1e+308, not a number within 0 … 360"},
    {"Chart", "chartWidth", "0/0",
     "MiniGame \"CHART\": \"chartWidth\" is NaN, not a number within 60 … 4096"},
    {"Chart", "penaltyTime", "-1",
     "MiniGame \"CHART\": \"penaltyTime\" is -1, not a number within 0 … 3600000"},
    {"GermMatch", "numMatchingFeatures", "'2'",
     "MiniGame \"GERMMATCH\": \"numMatchingFeatures\" is the string \"2\", not a number within 0 … 3"},
    {"Laser", "allowedStartRadius", "1/0",
     "MiniGame \"LASER\": \"allowedStartRadius\" is infinity, not a number within 0 … 200"},
    {"PlaceHair", "placeRadius", "-1",
     "MiniGame \"PLACEHAIR\": \"placeRadius\" is -1, not a number within 0 … 99999"},
    {"Removal", "borderPenalty", "'100'",
     "MiniGame \"REMOVAL\": \"borderPenalty\" is the string \"100\", not a number within 0 … 3600000"},
    {"SoreSpot", "magnifyFactor", "0/0",
     "MiniGame \"SORESPOT\": \"magnifyFactor\" is NaN, not a number within 0.1 … 8"},
    {"UltraSound", "heartDuration", "-1",
     "MiniGame \"ULTRASOUND\": \"heartDuration\" is -1, not a number within 1 … 3600000"},
    {"UltraSound", "heartDuration", "'1500'",
     "MiniGame \"ULTRASOUND\": \"heartDuration\" is the string \"1500\", not a number within 1 … 3600000"},
    {"XRay", "pieces", "'3'",
     "MiniGame \"XRAY\": \"pieces\" is the string \"3\", not a whole number within 0 … 64"},
    {"Yoga", "duration", "1e308",
     "MiniGame \"YOGA\": \"duration\" is 1e+308, not a number within -3600000 … 3600000"},
};

class MiniGameBadNumber : public minigametest::MiniGameDataTest
{
protected:
    void SetUp() override
    {
        MiniGameDataTest::SetUp();
        if (HasFatalFailure())
            return;
        run(kHelpers);
    }
};

TEST_F(MiniGameBadNumber, IsRefusedWithALineNamingTheKeyAndTheValue)
{
    for (const BadNumber& bad : kBadNumbers)
    {
        const MiniGameName* game = nullptr;
        for (const MiniGameName& name : kMiniGames)
            if (std::string(name.table) == bad.game)
                game = &name;
        ASSERT_NE(game, nullptr) << bad.game;
        run(std::string("hostile.set('") + bad.game + "', " + std::to_string(kLevel) + ", '" + bad.key +
            "', " + bad.value + ")");
        const std::string what = std::string(bad.game) + " with \"" + bad.key + "\" = " + bad.value;
        testing::internal::CaptureStderr();
        MiniGame* made = openFromData(*game, kLevel);
        for (int ms = 0; made && ms < kRunMs && !made->isFinished(); ms += kFrame)
            step(kFrame);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(made, nullptr) << what << "\n" << log;
        EXPECT_TRUE(made->isBroken()) << what << "\n" << log;
        const std::string line = std::string(bad.logged) + "; it closes as failed\n";
        const size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << what << "\n" << log;
        EXPECT_EQ(log.find("it closes as failed", at + line.size()), std::string::npos)
            << what << ": refused more than once\n"
            << log;
        EXPECT_TRUE(made->isFinished()) << what;
        EXPECT_EQ(ward->getPausedForMinigame(), 0) << what;
        releaseOpened();
        step(kFrame);
        // The next case starts from the scripts' own tables.
        host->doFile("script/minigames/minigame.lua", 0);
        std::string file = game->table;
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        host->doFile("script/minigames/" + file + ".lua", 0);
    }
}

// Unchanged, every minigame opens from the game's own tables and plays.
TEST_F(MiniGameDataTest, EveryMiniGameOpensFromTheGamesOwnTables)
{
    for (const MiniGameName& game : kMiniGames)
    {
        // Each case's log stands alone: the same refusal met by the key before is not a repeat.
        Tovan2::logFlush();
        testing::internal::CaptureStderr();
        MiniGame* made = openFromData(game, kLevel);
        step(kFrame);
        step(kFrame);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(made, nullptr) << game.table << "\n" << log;
        EXPECT_FALSE(made->isBroken()) << game.table << "\n" << log;
        EXPECT_TRUE(made->isActive()) << game.table << "\n" << log;
        releaseOpened();
        step(kFrame);
    }
}

} // namespace
