#include "game/shell/CareApp.h"
#include "game/shell/CareGameSettings.h"
#include "game/shell/GameEntry.h"
#include "game/shell/QuitConfirmation.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/Level.h"
#include "game/level/LevelContext.h"
#include "game/progress/CareProgress.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/PlayerQueries.h"
#include "game/progress/context/ProgressLevelServices.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/dialogs/OwnTexts.h"
#include "game/shell/effects/ShellEffects.h"
#include "game/shell/hints/HintManager.h"
#include "game/shell/scenes/SceneCheats.h"
#include "game/shell/scenes/SceneSplash.h"
#include "game/world/context/WindowQueries.h"
#include "tests/app/ApplicationTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Tovan2::test::command;
using Tovan2::test::EventLog;
using Tovan2::test::manifestWith;

// The game application with its steps written to a log; the main loop only runs the probe, so a
// test looks at what start-up left behind and the run ends at once.
class ProbeCareApp : public CareApp
{
public:
    explicit ProbeCareApp(EventLog& log) : m_log(log) {}

    void onGameStart() override
    {
        m_log.push_back("onGameStart");
        CareApp::onGameStart();
    }
    void mainLoop() override
    {
        m_log.push_back("mainLoop");
        if (atMainLoop)
            atMainLoop(*this);
    }
    void destroyManagers() override
    {
        m_log.push_back("destroyManagers");
        CareApp::destroyManagers();
        if (atTeardown)
            atTeardown();
        atTeardown = nullptr;
    }

    std::function<void(ProbeCareApp&)> atMainLoop;
    // Runs once, right after the first teardown.
    std::function<void()> atTeardown;

private:
    EventLog& m_log;
};

// Both game scripts add their name to the Lua global "trace".
const char* const kMainScript = "trace = (trace or '') .. 'main;'\nhintManager = 'stale'\n";
const char* const kScenesScript = "trace = (trace or '') .. 'scenes;'\n"
                                  "scenes = scenes or {}\nscenes.title = { class = 'Scene' }\n";

class CareAppTest : public Tovan2::test::ApplicationFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationFolderTest::SetUp();
        enter(".");
    }

    // A data folder "data" below the current folder, holding the manifest and the scripts.
    void writeDataFolder(const std::string& commands, const std::string& scenesScript = kScenesScript)
    {
        writeFile("data/" + std::string(CareApp::MANIFEST_PATH), manifestWith(commands));
        writeCoreLuaScript("data");
        writeFile("data/engine/sprites.lua", "");
        writeFile("data/engine/modifiers.lua", "");
        writeFile("data/" + std::string(CareApp::MAIN_SCRIPT), kMainScript);
        writeFile("data/" + std::string(CareApp::SCENES_SCRIPT), scenesScript);
    }

    // Runs a probe application on the data folder; the probe sees it at its main loop. The debug
    // output.
    std::string runProbe(const std::function<void(ProbeCareApp&)>& atMainLoop)
    {
        ProbeCareApp app(m_log);
        Tovan2::setApplication(&app);
        app.atMainLoop = atMainLoop;
        testing::internal::CaptureStderr();
        app.run();
        return testing::internal::GetCapturedStderr();
    }

    EventLog m_log;
};

struct OnlyDevCase
{
    const char* name;
    const char* onlyDev;    // null: no "onlydev"
    const char* onlyEditor; // null: no "onlyeditor"
    bool enabled;
};

class OnlyDevTest : public CareAppTest, public testing::WithParamInterface<OnlyDevCase>
{
};

// Only the exact text "false" (or no text, as for any flag) lets an entry marked "onlydev" run; the
// engine's "onlyeditor" still has its say after that.
TEST_P(OnlyDevTest, DecidesWhetherTheEntryRuns)
{
    const OnlyDevCase& c = GetParam();
    Tovan2::PropertyNode node("", "Command");
    node.add(new Tovan2::PropertyValue("name", std::string("lua")));
    std::string attributes;
    if (c.onlyDev)
    {
        node.add(new Tovan2::PropertyValue("onlydev", std::string(c.onlyDev)));
        attributes += "onlydev=\"" + std::string(c.onlyDev) + "\" ";
    }
    if (c.onlyEditor)
    {
        node.add(new Tovan2::PropertyValue("onlyeditor", std::string(c.onlyEditor)));
        attributes += "onlyeditor=\"" + std::string(c.onlyEditor) + "\" ";
    }
    CareApp app;
    EXPECT_EQ(app.isCommandEnabled(node), c.enabled);

    // Through a manifest: the flagged "lua" entry runs the game's scripts only when enabled.
    writeDataFolder(command("lua", attributes));
    std::string trace;
    runProbe([&trace](ProbeCareApp& self) { trace = self.getLuaGlobal("trace").asStdString(); });
    EXPECT_EQ(trace, c.enabled ? "main;scenes;" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OnlyDevTest,
    testing::Values(OnlyDevCase{"Absent", nullptr, nullptr, true},
                    OnlyDevCase{"False", "false", nullptr, true}, OnlyDevCase{"True", "true", nullptr, false},
                    OnlyDevCase{"CapitalisedFalse", "False", nullptr, false},
                    OnlyDevCase{"UpperCaseFalse", "FALSE", nullptr, false},
                    OnlyDevCase{"FalseWithSpace", "false ", nullptr, false},
                    OnlyDevCase{"Zero", "0", nullptr, false}, OnlyDevCase{"No", "no", nullptr, false},
                    OnlyDevCase{"Empty", "", nullptr, true},
                    OnlyDevCase{"FalseButEditorOnly", "false", "true", false},
                    OnlyDevCase{"FalseAndNotEditorOnly", "false", "false", true},
                    OnlyDevCase{"EditorOnlyAlone", nullptr, "yes", false}),
    [](const testing::TestParamInfo<OnlyDevCase>& info) { return std::string(info.param.name); });

TEST_F(CareAppTest, OnlyDevThatIsNotAValueSkipsTheEntry)
{
    Tovan2::PropertyNode node("", "Command");
    node.add(new Tovan2::PropertyValue("name", std::string("lua")));
    node.addNode("onlydev", "Node");
    CareApp app;
    EXPECT_FALSE(app.isCommandEnabled(node));
}

struct LuaCommandCase
{
    const char* name;
    std::string commands;
    int luaCommands; // how many commands are named exactly "lua"
};

class LuaCommandTest : public CareAppTest, public testing::WithParamInterface<LuaCommandCase>
{
};

// The game's scripts follow each command named exactly "lua", Main before Scenes, through the
// application's Lua state, which remembers each once, after the engine's own scripts.
TEST_P(LuaCommandTest, RunsMainThenScenesAfterEachLuaCommandOnly)
{
    const LuaCommandCase& c = GetParam();
    writeDataFolder(c.commands);
    std::string trace;
    std::vector<std::string> scripts;
    runProbe(
        [&](ProbeCareApp& self)
        {
            trace = self.getLuaGlobal("trace").asStdString();
            for (const auto& script : self.getLuaState()->getScripts())
                scripts.push_back(script.name);
        });
    std::string expectedTrace;
    std::vector<std::string> expectedScripts = {"engine/core.lua", "engine/sprites.lua",
                                                "engine/modifiers.lua"};
    for (int run = 0; run < c.luaCommands; ++run)
        expectedTrace += "main;scenes;";
    if (c.luaCommands > 0)
        expectedScripts.insert(expectedScripts.end(), {CareApp::MAIN_SCRIPT, CareApp::SCENES_SCRIPT});
    EXPECT_EQ(trace, expectedTrace);
    EXPECT_EQ(scripts, expectedScripts);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LuaCommandTest,
    testing::Values(LuaCommandCase{"Lua", command("lua"), 1},
                    LuaCommandCase{"Twice", command("lua") + command("random") + command("lua"), 2},
                    LuaCommandCase{"OtherCommands", command("random") + command("gametree"), 0},
                    LuaCommandCase{"CapitalisedName", command("Lua"), 0},
                    LuaCommandCase{"LongerName", command("luax"), 0},
                    LuaCommandCase{"NoName", "    <Command gameid=\"x\"/>\n", 0}),
    [](const testing::TestParamInfo<LuaCommandCase>& info) { return std::string(info.param.name); });

TEST_F(CareAppTest, GameClassesAreRegisteredAfterTheEngines)
{
    writeDataFolder("");
    bool sprite = false;
    bool spriteExt = false;
    bool luaClass = false;
    runProbe(
        [&](ProbeCareApp& self)
        {
            Tovan2::LuaVar names = self.getObjectFactory()->getCppClassNames();
            sprite = names["Sprite"].toBool();
            spriteExt = names["SpriteExt"].toBool();
            luaClass = self.getLuaState()->doString("return getClass('SpriteExt') ~= nil").toBool();
        });
    EXPECT_TRUE(sprite);
    EXPECT_TRUE(spriteExt);
    EXPECT_TRUE(luaClass);
}

// The current level is held by the application's level context, which the world reaches as its
// level service; the level goes before the engine's managers, and the services with the application.
TEST_F(CareAppTest, TheCurrentLevelLivesInTheApplicationsLevelContext)
{
    writeDataFolder("");
    bool contextInstalled = false;
    bool madeCurrent = false;
    runProbe(
        [&](ProbeCareApp& self)
        {
            contextInstalled = Tovan2::findService<iLevelServices>() == &self.getLevelContext() &&
                               Tovan2::findService<iCurrentLevel>() == &self.getLevelContext();
            Tovan2::LuaVar description = self.getLuaState()->doString("return {class = 'Level'}");
            Tovan2::SmartPtr<Tovan2::FactoryNode> made = self.getObjectFactory()->createFromLua(description);
            madeCurrent = made && Level::getCurrent() == dynamic_cast<Level*>(made.get()) &&
                          self.getLevelContext().hasCurrentLevel();
            self.atTeardown = [&self] { EXPECT_EQ(self.getLevelContext().getCurrent(), nullptr); };
        });
    EXPECT_TRUE(contextInstalled);
    EXPECT_TRUE(madeCurrent);
    EXPECT_EQ(Tovan2::findService<iLevelServices>(), nullptr);
    EXPECT_EQ(Level::getCurrent(), nullptr);
}

// The world's pops and dialog shows reach the shell's effects while the application lives.
TEST_F(CareAppTest, TheShellsEffectsServeTheWorldWhileTheApplicationLives)
{
    writeDataFolder("");
    bool installed = false;
    runProbe([&](ProbeCareApp&)
             { installed = dynamic_cast<ShellEffects*>(Tovan2::findService<iShellServices>()) != nullptr; });
    EXPECT_TRUE(installed);
    EXPECT_EQ(Tovan2::findService<iShellServices>(), nullptr);
}

// The window, the scenes' cheats and the game's own texts are answered from the application's
// managers of the moment while the application lives; without a window the pointer is unknown.
TEST_F(CareAppTest, TheWindowCheatsAndOwnTextsAreAnsweredWhileTheApplicationLives)
{
    writeDataFolder("");
    bool installed = false;
    bool fullscreenAgrees = false;
    bool pointerKnown = true;
    bool ownTextsAgree = false;
    runProbe(
        [&](ProbeCareApp& self)
        {
            iWindowQueries* window = Tovan2::findService<iWindowQueries>();
            iOwnTexts* texts = Tovan2::findService<iOwnTexts>();
            installed = window && texts && Tovan2::findService<iSceneCheats>();
            if (!installed)
                return;
            fullscreenAgrees = window->isFullscreen() == self.isFullscreen();
            Tovan2::Point_t<int> at;
            pointerKnown = window->getMousePosition(at);
            ownTextsAgree = texts->hasOwnTexts() == (self.getBasicProperties() != nullptr);
        });
    EXPECT_TRUE(installed);
    EXPECT_TRUE(fullscreenAgrees);
    EXPECT_FALSE(pointerKnown) << "the probe runs without a window";
    EXPECT_TRUE(ownTextsAgree);
    EXPECT_EQ(Tovan2::findService<iWindowQueries>(), nullptr);
    EXPECT_EQ(Tovan2::findService<iSceneCheats>(), nullptr);
    EXPECT_EQ(Tovan2::findService<iOwnTexts>(), nullptr);
}

// The current profile answers what the level and the care ask of the player; the progress saves
// and finds it through the application's player manager, installed while the manager lives.
TEST_F(CareAppTest, TheProgressAnswersFromThePlayerManagersCurrentProfile)
{
    writeDataFolder(command("application", "gameid=\"CareAppTest\"") + command("lua") +
                    command("playermanager", "version=\"1\""));
    bool installed = false;
    bool withoutProfile = true;
    std::string levelName;
    runProbe(
        [&](ProbeCareApp& self)
        {
            iPlayerQueries* queries = Tovan2::findService<iPlayerQueries>();
            installed = queries && Tovan2::findService<iCareProgress>() &&
                        Tovan2::findService<iProgressLevelServices>() == &self.getLevelContext() &&
                        findPlayerManager() == self.getPlayerManager();
            if (!installed)
                return;
            withoutProfile = queries->hasCurrentPlayer();
            auto profile = std::make_shared<CarePlayer>(Tovan2::UTF8String("Ann"));
            self.getPlayerManager()->addPlayer(profile);
            profile->setLevelIdAndFile(4);
            levelName = queries->getLevelName();
        });
    EXPECT_TRUE(installed);
    EXPECT_FALSE(withoutProfile);
    EXPECT_EQ(levelName, "level4");
    EXPECT_EQ(Tovan2::findService<iPlayerQueries>(), nullptr);
    EXPECT_EQ(Tovan2::findService<iCareProgress>(), nullptr);
    EXPECT_EQ(Tovan2::findService<iCurrentProfile>(), nullptr);
}

TEST_F(CareAppTest, SettingsManagerMakesTheGamesSettings)
{
    writeDataFolder(command("application", "gameid=\"CareAppTest\"") + command("lua") +
                    command("settingsmanager"));
    float music = -1.0f;
    float sound = -1.0f;
    runProbe(
        [&](ProbeCareApp& self)
        {
            ASSERT_NE(self.getCareGameSettings(), nullptr);
            music = self.getCareGameSettings()->getMusicVolume();
            sound = self.getCareGameSettings()->getSoundVolume();
        });
    EXPECT_FLOAT_EQ(music, 0.2f);
    EXPECT_FLOAT_EQ(sound, 1.0f);
}

// From game start to the first teardown the one hint manager is a task, the hint services and the
// scripts' "hintManager" (which the main script had set to something else before).
TEST_F(CareAppTest, TheHintManagerLivesFromGameStartToTheFirstTeardown)
{
    writeDataFolder(command("taskmanager") + command("lua") + command("scenemanager"));
    bool published = false;
    bool installed = false;
    bool ticked = false;
    bool goneAfterTeardown = false;
    runProbe(
        [&](ProbeCareApp& self)
        {
            HintManager* manager = self.getHintManager();
            ASSERT_NE(manager, nullptr);
            published = dynamic_cast<HintManager*>(self.getLuaGlobal("hintManager").toInterface()) == manager;
            installed = Tovan2::findService<iHintServices>() == manager;
            ticked = self.getTaskManager() && self.getTaskManager()->hasTask(manager);
            self.atTeardown = [&self, &goneAfterTeardown]()
            {
                // The engine's teardown has closed the Lua state by now: no table is left either.
                goneAfterTeardown = self.getHintManager() == nullptr &&
                                    !Tovan2::findService<iHintServices>() &&
                                    self.getLuaGlobal("hintManager").type() != LUA_TTABLE;
            };
        });
    EXPECT_TRUE(published);
    EXPECT_TRUE(installed);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(goneAfterTeardown);
}

const std::string kSceneCommands =
    command("lua") + command("scenemanager") + command("activatescene", "scene=\"title\"");

TEST_F(CareAppTest, WithoutASplashSceneTheActivatedSceneStaysNextAndOneLineSaysWhy)
{
    writeDataFolder(kSceneCommands);
    std::string next;
    const std::string output = runProbe(
        [&](ProbeCareApp& self)
        {
            Tovan2::Scene* scene = self.getSceneManager()->getNext();
            next = scene ? scene->getName() : "none";
        });
    EXPECT_EQ(next, "title");
    EXPECT_NE(output.find("No scene \"splash\""), std::string::npos) << output;
    // One line, and no assertion or message box on the way.
    EXPECT_EQ(output.find("splash"), output.rfind("splash")) << output;
    EXPECT_EQ(output.find("ssert"), std::string::npos) << output;
}

TEST_F(CareAppTest, SplashSceneBecomesTheNextScene)
{
    writeDataFolder(kSceneCommands, std::string(kScenesScript) + "scenes.splash = { class = 'Scene' }\n");
    std::string next;
    bool titleKept = false;
    const std::string output = runProbe(
        [&](ProbeCareApp& self)
        {
            Tovan2::Scene* scene = self.getSceneManager()->getNext();
            next = scene ? scene->getName() : "none";
            titleKept = self.getSceneManager()->getScene("title") != nullptr;
        });
    EXPECT_EQ(next, "splash");
    EXPECT_TRUE(titleKept);
    EXPECT_EQ(output.find("No scene"), std::string::npos) << output;
}

TEST_F(CareAppTest, TheGamesSplashClassMakesTheFirstScene)
{
    writeDataFolder(kSceneCommands,
                    std::string(kScenesScript) + "scenes.splash = { class = 'SceneSplash' }\n");
    bool splash = false;
    const std::string output = runProbe(
        [&](ProbeCareApp& self)
        {
            Tovan2::Scene* scene = self.getSceneManager()->getNext();
            splash = dynamic_cast<SceneSplash*>(scene) != nullptr && scene->getName() == "splash";
        });
    EXPECT_TRUE(splash);
    EXPECT_EQ(output.find("No scene"), std::string::npos) << output;
}

// The screens after the splash (their fonts, widgets and texts, and the quit question's art) are not
// loaded ahead of the first frame: their sections are queued for the loader once that frame's pass
// has run, and only the manifest's preload is there at the start.
TEST_F(CareAppTest, TheLaterScreensSectionsAreQueuedOnceTheFirstFrameIsOnScreen)
{
    std::string sections;
    for (const char* name : {"splash", "fonts", "widgets", "shelltext", QuitConfirmation::SECTION})
        sections += std::string("<Section name=\"") + name + "\"><Sound id=\"art\" file=\"missing_" + name +
                    ".ogg\"/></Section>";
    writeFile("data/sections.xml", "<root><Vector id=\"Sections\">" + sections + "</Vector></root>");
    writeDataFolder(
        command("taskmanager") +
        "<Command name=\"resourcemanager\"><Vector id=\"files\"><Node file=\"sections.xml\"/>"
        "</Vector><Vector id=\"preloadsections\"><Node section=\"splash\"/></Vector></Command>\n");
    bool splashLoaded = false;
    int queuedAtStart = -1;
    int queuedAfterFirstPass = -1;
    int queuedAfterSecondPass = -1;
    runProbe(
        [&](ProbeCareApp& self)
        {
            Tovan2::ResourceManager* resources = self.getResourceManager();
            ASSERT_NE(resources, nullptr);
            splashLoaded = resources->getSection("splash")->isLoaded();
            queuedAtStart = resources->getQueuedWeight();
            self.getTaskManager()->run(16);
            queuedAfterFirstPass = resources->getQueuedWeight();
            self.getTaskManager()->run(16);
            queuedAfterSecondPass = resources->getQueuedWeight();
        });
    EXPECT_TRUE(splashLoaded);
    EXPECT_EQ(queuedAtStart, 0);
    // One resource in each of the four sections, queued once.
    EXPECT_EQ(queuedAfterFirstPass, 4);
    EXPECT_EQ(queuedAfterSecondPass, 4);
}

TEST_F(CareAppTest, WithoutAManifestRunOnlyTearsDownAndTheEntryStillReturns)
{
    {
        ProbeCareApp app(m_log);
        Tovan2::setApplication(&app);
        testing::internal::CaptureStderr();
        app.run();
        // A second teardown, as the destructor's, finds nothing left to do.
        app.destroyManagers();
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(m_log, (EventLog{"destroyManagers", "destroyManagers"}));
        EXPECT_EQ(app.getLuaState(), nullptr);
        EXPECT_EQ(app.getObjectFactory(), nullptr);
        EXPECT_NE(output.find("application manifest file properties/application.xml"), std::string::npos)
            << output;
    }

    // The entry: the same start, its teardown, and the failed start's status. The failed search
    // left another current folder behind; the search starts from the empty one again.
    m_log.clear();
    enter(".");
    testing::internal::CaptureStderr();
    const int status = runCareApp(std::make_unique<ProbeCareApp>(m_log));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(m_log, (EventLog{"destroyManagers"}));
    EXPECT_EQ(Tovan2::getApplication(), nullptr);
}

TEST_F(CareAppTest, EntryRunsTheGameAndReturnsZero)
{
    writeDataFolder(kSceneCommands);
    testing::internal::CaptureStderr();
    const int status = runCareApp(std::make_unique<ProbeCareApp>(m_log));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(m_log, (EventLog{"onGameStart", "mainLoop", "destroyManagers"}));
    EXPECT_EQ(Tovan2::getApplication(), nullptr);
}

} // namespace

namespace
{

// Scripts reach the quit question through the engine table; where no question can be put (no
// "yes_no" dialog here), the game lets the player go rather than ignore the request.
TEST_F(CareAppTest, ScriptsAskToQuitThroughTheEngineTable)
{
    writeDataFolder(kSceneCommands);
    std::string type;
    bool runningAfter = true;
    runProbe(
        [&](ProbeCareApp& self)
        {
            type = self.getLuaState()->doString("return type(tovan.showQuitMessage)").asStdString();
            self.getLuaState()->doString("tovan.showQuitMessage()");
            runningAfter = self.isRunning();
        });
    EXPECT_EQ(type, "function");
    EXPECT_FALSE(runningAfter);
}

} // namespace
