/*
 * Checks which native classes the game offers to Lua scripts, under which names, in which of two
 * maps, and with which Lua base classes. The entry lists are first compared as plain data, without
 * an application. The other tests start a small application on a generated data folder and run a
 * probe in place of its main loop, when the object factory and Lua state are ready. Probes copy
 * names and flags into variables of the test, which are checked after the application has gone.
 */
#include "game/shell/CareApp.h"
#include "game/shell/GameClasses.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/FactoryList.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/scenes/SceneTransitionFadeBlack.h"
#include "game/care/characters/CareCharacter.h"
#include "game/minigames/MiniGameClasses.h"
#include "game/world/queue/QueuePosition.h"
#include "tests/app/ApplicationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The game application, with the minigames' classes as the game program hands them over, that
// only runs the probe in its main loop.
class RegistryProbeApp : public CareApp
{
public:
    // The entries are handed over in the constructor, so they are in place before `run()` starts
    // the application.
    RegistryProbeApp() { addClassEntries(miniGameClassEntries()); }

    // Runs the probe once and returns, so `run()` can go on to its end without any frames. Calling
    // an empty `std::function` would throw, hence the check.
    void mainLoop() override
    {
        if (atMainLoop)
            atMainLoop(*this);
    }

    std::function<void(RegistryProbeApp&)> atMainLoop;
};

// Gives each test a data folder with just a one-command manifest, the core Lua script and two
// empty engine scripts.
class GameClassRegistryTest : public Tovan2::test::ApplicationFolderTest
{
protected:
    void SetUp() override
    {
        // The base class prepares the folder first; the relative paths written below depend on it
        // and on `enter()`.
        ApplicationFolderTest::SetUp();
        enter(".");
        writeFile("data/" + std::string(CareApp::MANIFEST_PATH),
                  Tovan2::test::manifestWith(Tovan2::test::command("scenemanager")));
        writeCoreLuaScript("data");
        writeFile("data/engine/sprites.lua", "");
        writeFile("data/engine/modifiers.lua", "");
    }

    // The application lives only for this call, so a probe must not let Lua values or created
    // objects outlive it; it should copy out strings and flags. Whatever the run writes to stderr
    // is captured and dropped, so a probe has to report through its captured variables.
    void runProbe(const std::function<void(RegistryProbeApp&)>& probe)
    {
        RegistryProbeApp app;
        Tovan2::setApplication(&app);
        app.atMainLoop = probe;
        testing::internal::CaptureStderr();
        app.run();
        testing::internal::GetCapturedStderr();
    }
};

using Names = std::vector<std::string>;

// The order within these lists is part of what is tested, so a new class has to be put at the same
// place here as in the game's own list.
const Names kNodesFirst = {"FadeBlackTransition", "SceneSplash",        "SceneLoad",      "SceneSelection",
                           "SceneTrophy",         "SceneGame",          "SceneCare",      "DialogCare",
                           "DialogCredits",       "DialogShopBuy",      "DialogShopInfo", "DialogMenu",
                           "DialogNameInput",     "DialogPlayerSelect", "DialogSettings", "DialogYesNo",
                           "DialogShiftBegin",    "DialogShiftEnd",     "DialogHint",     "DialogUnlocked",
                           "DialogHelp",          "BalloonDialog",      "LabelTicker"};
// These go in the objects map and are made through `createObjectFromLua()`. "QueuePositiont" is
// the registered name as it stands, while the Lua class behind it is "QueuePosition"; changing the
// spelling here would break the match.
const Names kObjects = {"CarePlayer",
                        "HintManager",
                        "Task",
                        "LuaTask",
                        "TasksAnimation",
                        "WalkToTask",
                        "WalkToStationTask",
                        "WorkTask",
                        "QueueTask",
                        "StationTask",
                        "ExitTask",
                        "DroolTask",
                        "Queue",
                        "QueueSpot",
                        "QueuePositiont",
                        "Disease",
                        "Step",
                        "Timer",
                        "Event",
                        "CareTrophyManager",
                        "GameStatistics",
                        "ShiftStatistics"};
// "Character" is the registered name of the class whose Lua name is "CareCharacter", which is why
// the table of bases further down uses the longer name.
const Names kNodesLast = {"SpriteExt",   "Object",        "Character", "Patient",      "Station",
                          "WorkStation", "BabyCorner",    "Desk",      "CheckOutDesk", "Grid",
                          "Level",       "CareLevel",     "Area",      "Room",         "View",
                          "TaskSystem",  "TriggerSystem", "EventBar",  "HeartSprite",  "ThresholdSprite",
                          "HealthSprite"};
// The minigames come from the layer above the shell, which registers them after the shell's
// classes: the base first, since each minigame's Lua class derives from it.
const Names kMiniGames = {"MiniGame",  "Bandaid",    "BloodPressure", "Chart", "GermMatch", "Laser",
                          "PlaceHair", "UltraSound", "SoreSpot",      "Yoga",  "Removal",   "XRay"};

// The fixed order: three runs of names, each in one map.
TEST(GameClassEntries, FollowTheFixedOrderAndMaps)
{
    // Names and maps are compared as one sequence, so a missing, repeated, moved or wrongly mapped
    // entry each makes the vectors differ.
    std::vector<std::pair<std::string, GameClassEntry::Registry>> expected;
    for (const std::string& name : kNodesFirst)
        expected.emplace_back(name, GameClassEntry::NODES);
    for (const std::string& name : kObjects)
        expected.emplace_back(name, GameClassEntry::OBJECTS);
    for (const std::string& name : kNodesLast)
        expected.emplace_back(name, GameClassEntry::NODES);

    std::vector<std::pair<std::string, GameClassEntry::Registry>> actual;
    for (const GameClassEntry& entry : gameClassEntries())
        actual.emplace_back(entry.name, entry.registry);
    EXPECT_EQ(actual, expected);
}

// The twelve minigame classes, each a node made by the minigames' own layer.
TEST(GameClassEntries, TheMiniGamesAreTheBaseAndItsElevenGames)
{
    Names actual;
    for (const GameClassEntry& entry : miniGameClassEntries())
    {
        actual.emplace_back(entry.name);
        EXPECT_EQ(entry.registry, GameClassEntry::NODES) << entry.name;
        // Addresses are compared, so the entry must refer to that very factory list and not to an
        // equal one.
        EXPECT_EQ(&entry.layer(), &miniGameFactoryList()) << entry.name;
    }
    EXPECT_EQ(actual, kMiniGames);
}

// Each entry's layer really makes a factory of the entry's kind under that name.
TEST(GameClassEntries, EveryLayerMakesItsEntrysFactory)
{
    // A copy, because the minigames' entries are appended to it.
    std::vector<GameClassEntry> entries = gameClassEntries();
    // `begin()` and `end()` come from two separate calls, so `miniGameClassEntries()` has to
    // return a reference to one lasting container; returned by value, the iterators would belong
    // to different vectors.
    entries.insert(entries.end(), miniGameClassEntries().begin(), miniGameClassEntries().end());
    for (const GameClassEntry& entry : entries)
    {
        const bool node = entry.registry == GameClassEntry::NODES;
        // Both kinds are asked for, and exactly one may succeed. For "Task", an objects entry, the
        // node factory must be null and the object factory must not be.
        EXPECT_EQ(entry.layer().makeNodeFactory(entry.name) != nullptr, node) << entry.name;
        EXPECT_EQ(entry.layer().makeObjectFactory(entry.name) != nullptr, !node) << entry.name;
    }
}

// Listed to scripts, and not found by the other map's creation path: so each name sits in its
// own map only. The class names behind the three odd names are not registered themselves.
TEST_F(GameClassRegistryTest, EachNameIsInItsOwnMapOnly)
{
    // Offending names are collected instead of checked one at a time, so a single failure lists
    // them all.
    Names wrong;
    runProbe(
        [&](RegistryProbeApp& app)
        {
            Tovan2::ObjectFactory& factory = *app.getObjectFactory();
            Tovan2::LuaState& lua = *app.getLuaState();
            Tovan2::LuaVar names = factory.getCppClassNames();
            for (const GameClassEntry& entry : gameClassEntries())
            {
                Tovan2::LuaVar description =
                    lua.doString(std::string("return {class = '") + entry.name + "'}");
                // Deliberately takes the path that does not belong to the entry: a node name goes
                // to `createObjectFromLua()` and an object name to `createFromLua()`. Anything but
                // null means the name is also found in the other map.
                const bool otherMap = entry.registry == GameClassEntry::NODES
                                          ? factory.createObjectFromLua(description) != nullptr
                                          : factory.createFromLua(description) != nullptr;
                if (!names[entry.name].toBool() || otherMap)
                    wrong.push_back(entry.name);
            }
            for (const char* name : {"QueuePosition", "SceneTransitionFadeBlack", "CareCharacter"})
                if (names[name].toBool())
                    wrong.push_back(name);
        });
    EXPECT_EQ(wrong, Names());
}

TEST_F(GameClassRegistryTest, ScriptsListEveryGameNameFromTheirFirstLine)
{
    Names missing;
    runProbe(
        [&](RegistryProbeApp& app)
        {
            // Asks through the function scripts use, where the test before this one asks the
            // factory in C++, so the Lua binding is covered too.
            Tovan2::LuaVar names = app.getLuaState()->doString("return tovan.getCppClassNames()");
            for (const GameClassEntry& entry : gameClassEntries())
                if (!names[entry.name].toBool())
                    missing.push_back(entry.name);
            // The minigames are not part of `gameClassEntries()`; they are present because the
            // probe application added them in its constructor.
            for (const std::string& name : kMiniGames)
                if (!names[name].toBool())
                    missing.push_back(name);
            // The engine's own names stay beside them.
            for (const char* name : {"Sprite", "Scene", "Dialog", "ModifierGroup"})
                if (!names[name].toBool())
                    missing.push_back(name);
        });
    EXPECT_EQ(missing, Names());
}

// One base with the Lua classes directly below it; a class further down the chain belongs in the
// row of its own parent.
struct LuaBaseRow
{
    const char* base; // empty: no base
    Names classes;
};

// Every Lua class of the game with the base it derives from directly.
const std::vector<LuaBaseRow> kLuaBases = {
    {"SceneTransition", {"SceneTransitionFadeBlack"}},
    {"Scene", {"SceneCare"}},
    {"SceneCare", {"SceneSplash", "SceneLoad", "SceneGame"}},
    {"SceneGame", {"SceneSelection", "SceneTrophy"}},
    {"Dialog", {"DialogCare"}},
    {"DialogCare",
     {"DialogCredits", "DialogShopBuy", "DialogShopInfo", "DialogMenu", "DialogNameInput",
      "DialogPlayerSelect", "DialogSettings", "DialogYesNo", "DialogShiftBegin", "DialogShiftEnd",
      "DialogHint", "DialogUnlocked", "DialogHelp", "MiniGame"}},
    {"MiniGame",
     {"Bandaid", "BloodPressure", "Chart", "GermMatch", "Laser", "PlaceHair", "UltraSound", "SoreSpot",
      "Yoga", "Removal", "XRay"}},
    {"GameNode", {"LabelTicker", "View", "TaskSystem"}},
    {"Sprite", {"SpriteExt", "Grid", "Level", "Area", "EventBar", "ThresholdSprite"}},
    {"SpriteExt", {"BalloonDialog", "Object", "TriggerSystem", "HeartSprite", "HealthSprite"}},
    {"Object", {"Station"}},
    {"Character", {"CareCharacter"}},
    {"CareCharacter", {"Patient"}},
    {"Station", {"WorkStation", "Desk"}},
    {"WorkStation", {"BabyCorner"}},
    {"Desk", {"CheckOutDesk"}},
    {"Level", {"CareLevel"}},
    {"Area", {"Room"}},
    {"Player", {"CarePlayer"}},
    {"LuaObject",
     {"HintManager", "Queue", "QueueSpot", "QueuePosition", "Disease", "Step", "Timer", "Event"}},
    {"Modifier", {"Task"}},
    {"Task", {"LuaTask", "WalkToTask", "WorkTask"}},
    {"ModifierGroup", {"TasksAnimation"}},
    {"WalkToTask", {"WalkToStationTask"}},
    {"WorkTask", {"QueueTask", "StationTask", "ExitTask", "DroolTask"}},
    {"", {"CareTrophyManager", "GameStatistics", "ShiftStatistics"}},
};

TEST_F(GameClassRegistryTest, EveryLuaClassDerivesFromItsBase)
{
    Names wrong;
    runProbe(
        [&](RegistryProbeApp& app)
        {
            Tovan2::LuaState& lua = *app.getLuaState();
            for (const LuaBaseRow& row : kLuaBases)
                for (const std::string& name : row.classes)
                {
                    // The script answers 'ok' or says what is wrong. For "CheckOutDesk" in the
                    // "Desk" row, it fetches both classes and compares the first one's `__base`
                    // with the second. `rawget` looks at the class's own field, so a value
                    // inherited from a parent cannot be mistaken for it. For the row without a
                    // base, the test becomes '' == '' and `__base` must be nil.
                    const std::string check = "local class = getClass('" + name +
                                              "')\n"
                                              "if not class then return 'missing' end\n"
                                              "local base = rawget(class, '__base')\n"
                                              "if '" +
                                              row.base +
                                              "' == '' then return base == nil and 'ok' or 'has a base' end\n"
                                              "if base == nil then return 'no base' end\n"
                                              "return base == getClass('" +
                                              row.base + "') and 'ok' or rawget(base, 'classname')";
                    const std::string answer = lua.doString(check).asStdString();
                    // A wrong base is reported by its class name, so an entry reads like "Desk:
                    // Object".
                    if (answer != "ok")
                        wrong.push_back(name + ": " + answer);
                }
        });
    EXPECT_EQ(wrong, Names());
}

// "Character" makes the care character, "QueuePositiont" a queue position and "FadeBlackTransition"
// the engine's transition; each object carries its class's own Lua class.
TEST_F(GameClassRegistryTest, TheOddNamesMakeTheirClasses)
{
    // These start empty or false, so a creation that returns null or an object of another type
    // leaves them so and fails the checks at the end.
    std::string character;
    std::string position;
    bool transition = false;
    runProbe(
        [&](RegistryProbeApp& app)
        {
            Tovan2::ObjectFactory& factory = *app.getObjectFactory();
            Tovan2::LuaState& lua = *app.getLuaState();
            // The created objects are held by locals of the probe, so they are released while the
            // application and its Lua state still exist.
            auto made = factory.createFromLua(lua.doString("return {class = 'Character'}"));
            if (auto* care = dynamic_cast<CareCharacter*>(made.get()))
                character = Tovan2::LuaVar(care->getLuaTable()["classname"]).asStdString();
            // This name sits in the objects map, so it takes the object path; the other two are
            // nodes.
            auto object = factory.createObjectFromLua(lua.doString("return {class = 'QueuePositiont'}"));
            if (auto* queuePosition = dynamic_cast<QueuePosition*>(object.get()))
                position = Tovan2::LuaVar(queuePosition->getLuaTable()["classname"]).asStdString();
            auto fade = factory.createFromLua(lua.doString("return {class = 'FadeBlackTransition'}"));
            // Only the native type is checked for the transition; its Lua class name is not read.
            transition = dynamic_cast<Tovan2::SceneTransitionFadeBlack*>(fade.get()) != nullptr;
        });
    EXPECT_EQ(character, "CareCharacter");
    EXPECT_EQ(position, "QueuePosition");
    EXPECT_TRUE(transition);
}

// Each creation path looks in its own map only, and a Lua class whose nearest native class is
// registered under another name fails cleanly instead of calling a missing factory.
TEST_F(GameClassRegistryTest, CreationPathsKeepToTheirMaps)
{
    struct Case
    {
        const char* script; // declares what it needs and returns the description
        bool node;          // through the node path, else through the object path
        bool made;
    };
    // Pairs of rows try the same name on both paths: "Task" works only as an object, "SceneCare"
    // only as a node. "NightNurse" fails because its native class is registered as "Character" and
    // not as "CareCharacter"; "FrontOfLine" fails likewise over "QueuePositiont". "ShortWalk"
    // succeeds because "WalkToTask" is registered under its own name.
    const Case cases[] = {
        {"return {class = 'Task'}", false, true},
        {"return {class = 'Task'}", true, false},
        {"return {class = 'SceneCare'}", true, true},
        {"return {class = 'SceneCare'}", false, false},
        {"return {class = 'QueuePosition'}", false, false},
        {"return {class = 'SceneTransitionFadeBlack'}", true, false},
        {"class('NightNurse', 'CareCharacter') return {class = 'NightNurse'}", true, false},
        {"class('FrontOfLine', 'QueuePosition') return {class = 'FrontOfLine'}", false, false},
        {"class('ShortWalk', 'WalkToTask') return {class = 'ShortWalk'}", false, true},
    };
    std::vector<std::string> wrong;
    runProbe(
        [&](RegistryProbeApp& app)
        {
            Tovan2::ObjectFactory& factory = *app.getObjectFactory();
            for (const Case& c : cases)
            {
                // All the rows run in one Lua state, so each script that declares a class gives it
                // a name of its own.
                Tovan2::LuaVar description = app.getLuaState()->doString(c.script);
                // Only whether something was made is kept; the object itself is a temporary and is
                // released at once.
                const bool made = c.node ? factory.createFromLua(description) != nullptr
                                         : factory.createObjectFromLua(description) != nullptr;
                if (made != c.made)
                    wrong.push_back(std::string(c.script) + (c.node ? " (node)" : " (object)"));
            }
        });
    EXPECT_EQ(wrong, Names());
}

} // namespace
