#include "tests/app/ApplicationTestSupport.h"

#include "engine/core/context/Services.h"

#include "engine/app/tasks/TaskPurge.h"
#include "engine/app/tasks/TaskRender.h"
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/core/containers/Random.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/MessageSender.h"

#include <gtest/gtest.h>

namespace Tovan2::test
{
namespace
{

class ApplicationTeardownTest : public ApplicationFolderTest
{
protected:
    // Gives the application a stand-in for every manager it owns.
    void installAll(Application& app)
    {
        // The renderer's constructor takes the image manager as a raw pointer, so the images are
        // made first. Moving the unique_ptr into the application changes the owner but not the
        // address, so that pointer stays valid.
        auto images = std::make_unique<RecordingImages>(m_log);
        app.setRenderer(std::make_unique<RecordingRenderer>(m_log, images.get()));
        app.setImageManager(std::move(images));
        app.setGameWindow(std::make_unique<RecordingWindow>(m_log));
        app.setDataManager(std::make_unique<RecordingDataManager>(m_log));
        app.setHighScoreManager(std::make_unique<RecordingHighScores>(m_log));
        app.setPlayerManager(std::make_unique<RecordingPlayers>(m_log));
        app.setResourceManager(std::make_unique<RecordingResources>(m_log));
        app.setParticleManager(std::make_unique<RecordingParticles>(m_log));
        app.setTaskManager(std::make_unique<RecordingTaskManager>(m_log));
        app.setInputHandler(std::make_unique<RecordingInput>(m_log));
        app.setSoundManager(std::make_unique<RecordingSound>(m_log));
        app.setLuaState(std::make_unique<RecordingLua>(m_log));
        // The settings are built on the Lua state fetched back from the application, so
        // setLuaState has to come before this line.
        app.setGameSettings(std::make_unique<RecordingSettings>(m_log, app.getLuaState()));
        app.setCheatManager(std::make_unique<RecordingCheats>(m_log));
        app.setSceneManager(std::make_unique<RecordingScenes>(m_log));
        app.setBetaMetrics(std::make_unique<RecordingMetrics>(m_log));
        app.setBasicProperties(std::make_shared<RecordingStrings>(m_log));
        app.setFileArchive(std::make_unique<RecordingArchive>(m_log));
        // The animation tree is only declared here: an empty pointer whose deleter reports.
        EventLog* log = &m_log;
        // A shared_ptr made from a null pointer and a deleter still has an owner count, so the
        // deleter runs when the last owner lets go; a unique_ptr would skip it for null. The
        // lambda copies the log's address and so does not depend on the local variable.
        app.setAnimTree(std::shared_ptr<AnimTree>(static_cast<AnimTree*>(nullptr),
                                                  [log](AnimTree*) { log->push_back("~animtree"); }));
        app.setGameTree(SmartPtr<GameTree>(new RecordingGameTree(m_log)));
    }

    // Belongs to the fixture, so it outlives the applications local to a test body, whose managers
    // still write to it while they are destroyed.
    EventLog m_log;
};

TEST_F(ApplicationTeardownTest, ManagersGoInTheFixedOrder)
{
    Application app("properties/application.xml");
    installAll(app);
    app.connectManagers();
    auto random = std::make_shared<Random>(7);
    app.setRandom(random);
    // Watches the generator without owning it. Once the local pointer is reset, only owners
    // reached through the application can keep it alive.
    std::weak_ptr<Random> oldRandom = random;
    random.reset();
    // connectManagers has already written window entries; they are dropped so that the list below
    // starts with the teardown.
    m_log.clear();

    app.destroyManagers();

    // The order protects users of shared objects: the settings go before the Lua state they were
    // built on, and the renderer before the image manager it points to. The resource manager is
    // told to stop, woken and waited for before it is destroyed.
    EXPECT_EQ(m_log, (EventLog{"window.destroyWindow",
                               "~window",
                               "~data",
                               "~scores",
                               "~players",
                               "resources.requestStop",
                               "resources.wake",
                               "resources.waitFor(100)",
                               "~resources",
                               "renderer.releaseResources",
                               "images.freeDeviceObjects",
                               "~particles",
                               "~tasks",
                               "~input",
                               "~sound",
                               "~settings",
                               "~cheats",
                               "~scenes",
                               "~metrics",
                               "~strings",
                               "~archive",
                               "~animtree",
                               "~gametree",
                               "~lua",
                               "~renderer",
                               "~images"}));
    EXPECT_TRUE(oldRandom.expired());
    EXPECT_EQ(app.getMessageSender(), nullptr);
    EXPECT_EQ(app.getRenderTask(), nullptr);
    EXPECT_EQ(app.getTickTask(), nullptr);
    EXPECT_EQ(app.getPurgeTask(), nullptr);

    // A second teardown and a save with nothing left to save must both do nothing, so not one
    // entry may appear.
    m_log.clear();
    app.destroyManagers();
    app.saveAll();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ApplicationTeardownTest, SaveAllSavesScoresPlayersThenSettingsAsCleanShutdown)
{
    Application app("properties/application.xml");
    app.setLuaState(std::make_unique<LuaState>());
    app.setHighScoreManager(std::make_unique<RecordingHighScores>(m_log));
    app.setPlayerManager(std::make_unique<RecordingPlayers>(m_log));
    app.setGameSettings(std::make_unique<RecordingSettings>(m_log, app.getLuaState()));

    app.saveAll();

    // The clean-shutdown flag is set before settings.save, so it is already among the values when
    // they are saved.
    EXPECT_EQ(m_log,
              (EventLog{"scores.save", "players.save", "settings.shutdownCorrect(true)", "settings.save"}));
    EXPECT_TRUE(app.getGameSettings()->getBool("shutdowncorrect"));
}

TEST_F(ApplicationTeardownTest, DestructorSavesAndTearsDownWhatIsLeft)
{
    {
        // The inner block ends the application's life before the log is checked.
        Application app("properties/application.xml");
        app.setHighScoreManager(std::make_unique<RecordingHighScores>(m_log));
        app.setDataManager(std::make_unique<RecordingDataManager>(m_log));
    }
    // The scores were installed first, yet the data manager goes first: teardown follows its own
    // order, not that of the setters. Managers that were not installed are passed over.
    EXPECT_EQ(m_log, (EventLog{"scores.save", "~data", "~scores"}));
}

TEST_F(ApplicationTeardownTest, ConnectManagersAddsTasksAndListenersInFrameOrder)
{
    Application app("properties/application.xml");
    installAll(app);
    // Set before connecting, so that the false in the customCursors entry can be traced to this
    // setting.
    app.getGameSettings()->getSettings()["customcursors"] = false;
    m_log.clear();

    app.connectManagers();

    TaskManagerTimed* tasks = app.getTaskManager();
    // Tick, render and purge make three; the scene manager, input handler, sound manager and image
    // manager make the other four, and their updates show up in the frame run below.
    EXPECT_EQ(tasks->getTaskCount(), 7);
    EXPECT_TRUE(tasks->hasTask(app.getTickTask()));
    EXPECT_TRUE(tasks->hasTask(app.getRenderTask()));
    EXPECT_TRUE(tasks->hasTask(app.getPurgeTask()));
    EXPECT_EQ(app.getRenderTask()->getRenderer(), app.getRenderer());
    EXPECT_EQ(app.getTickTask()->getGameTree(), app.getGameTree());
    EXPECT_EQ(app.getPurgeTask()->getLuaState(), app.getLuaState());

    MessageSender* bus = app.getMessageSender();
    EXPECT_TRUE(bus->hasListener(app.getSceneManager()));
    EXPECT_TRUE(bus->hasListener(app.getInputHandler()));
    EXPECT_TRUE(bus->hasListener(app.getSoundManager()));
    EXPECT_TRUE(bus->hasListener(app.getRenderer()));
    EXPECT_TRUE(bus->hasListener(app.getGameSettings()));
    EXPECT_TRUE(bus->hasListener(app.getResourceManager()));
    // Equal to the number of listeners named above, so nothing else may be registered on the bus.
    EXPECT_EQ(bus->getListenerCount(), 6);
    EXPECT_EQ(m_log, (EventLog{"window.customCursors(false)", "window.applyFullscreen(true)"}));

    // A task the game adds afterwards runs after the image manager.
    ActionTask late(1, [this] { m_log.push_back("game.update"); });
    // The list holds the address of a local object, so it is removed again before the test ends;
    // the later count of 7 relies on that too.
    tasks->addTask(&late);
    m_log.clear();
    tasks->run(16);
    EXPECT_EQ(m_log,
              (EventLog{"scenes.update", "input.update", "sound.update", "images.update", "game.update"}));
    tasks->removeTask(&late);

    // Connecting again replaces the frame tasks without leaving the deleted ones listed.
    app.connectManagers();
    // Still 3 + 4: the managers are not entered twice, and three leftover frame tasks would have
    // made it 10.
    EXPECT_EQ(tasks->getTaskCount(), 7);
    EXPECT_TRUE(tasks->hasTask(app.getTickTask()));
}

TEST_F(ApplicationTeardownTest, WithoutTaskManagerOnlyTheTickTaskExists)
{
    // No manager is installed at all, so connectManagers has to cope with each of them missing.
    Application app("properties/application.xml");
    app.connectManagers();
    EXPECT_NE(app.getTickTask(), nullptr);
    EXPECT_EQ(app.getRenderTask(), nullptr);
    EXPECT_EQ(app.getPurgeTask(), nullptr);
}

TEST_F(ApplicationTeardownTest, ReplacedManagerLeavesTheTaskList)
{
    Application app("properties/application.xml");
    app.setTaskManager(std::make_unique<RecordingTaskManager>(m_log));
    app.setSceneManager(std::make_unique<RecordingScenes>(m_log));
    app.connectManagers();
    // After the replacement this pointer only serves to look for an entry in the list and must not
    // be dereferenced.
    SceneManager* old = app.getSceneManager();
    EXPECT_TRUE(app.getTaskManager()->hasTask(old));

    // The new manager is constructed while the old one still exists, so the two addresses differ
    // and the check below cannot mistake one for the other.
    app.setSceneManager(std::make_unique<RecordingScenes>(m_log));
    EXPECT_FALSE(app.getTaskManager()->hasTask(old));
    // A frame after the replacement touches no deleted manager.
    app.getTaskManager()->run(16);
}

TEST_F(ApplicationTeardownTest, GameIdNamesTheSavedDataFolder)
{
    Application app("properties/application.xml");
    setApplication(&app);
    EXPECT_EQ(app.getGameId(), "<untitled>");
    EXPECT_EQ(getSavedDataGameId(), "<untitled>");
    // The id changes after publishing, and the global function must see the new one rather than a
    // value taken when the application was published.
    app.setGameId("Larkspur");
    EXPECT_EQ(getSavedDataGameId(), "Larkspur");
    setApplication(nullptr);
    EXPECT_EQ(getSavedDataGameId(), "<untitled>") << "a withdrawn application names no folder";
}

TEST_F(ApplicationTeardownTest, PublishingInstallsEveryServiceAndWithdrawingOrDestroyingTakesThemAway)
{
    // Casting a null pointer to a base class gives null, so calling this with nullptr checks that
    // every one of the four lookups finds nothing.
    auto expectInstalled = [](ApplicationServices* services)
    {
        EXPECT_EQ(getEngineContext(), static_cast<iEngineContext*>(services));
        EXPECT_EQ(findService<iSceneContext>(), static_cast<iSceneContext*>(services));
        EXPECT_EQ(findService<iSoundServices>(), static_cast<iSoundServices*>(services));
        EXPECT_EQ(findService<iVideoServices>(), static_cast<iVideoServices*>(services));
    };
    // Held by a unique_ptr so that it can be destroyed while the second application is the
    // published one.
    auto first = std::make_unique<Application>("properties/application.xml");
    setApplication(first.get());
    expectInstalled(&first->getServices());

    Application second("properties/application.xml");
    setApplication(&second);
    expectInstalled(&second.getServices());
    first.reset();
    expectInstalled(&second.getServices()); // an unpublished application leaves the others' alone

    setApplication(nullptr);
    expectInstalled(nullptr);
    // The second application is thus destroyed while published; TearDown withdraws whatever is set
    // after that.
    setApplication(&second);
}

TEST_F(ApplicationTeardownTest, HighScoreAndPlayerVersionsFallBackToTheStringTable)
{
    Application app("properties/application.xml");
    auto strings = std::make_shared<RecordingStrings>(m_log);
    strings->m_texts = {
        {"GAME_HIGHSCORE_NAME", "table name"}, {"HIGHSCORES_VERSION", "hs-2"}, {"PLAYERS_VERSION", "pl-3"}};
    app.setBasicProperties(strings);

    PropertyNode withKeys("", "Command");
    withKeys.add(new PropertyValue("online_name", std::string("own name")));
    withKeys.add(new PropertyValue("version", std::string("")));
    // The command's own online_name wins over the table's "table name", while the version comes
    // out as the table's "hs-2".
    app.createHighScoreManager(withKeys);
    EXPECT_EQ(app.getHighScoreManager()->getName(), "own name");
    EXPECT_EQ(app.getHighScoreManager()->getVersion(), "hs-2");

    // With neither key on the command, the name falls back as well. Creating a manager again
    // replaces the previous one.
    PropertyNode bare("", "Command");
    app.createHighScoreManager(bare);
    EXPECT_EQ(app.getHighScoreManager()->getName(), "table name");
    app.createPlayerManager(bare);
    EXPECT_EQ(app.getPlayerManager()->getVersion(), "pl-3");

    // Managers must still be creatable when there is no string table to ask.
    app.setBasicProperties(nullptr);
    app.createPlayerManager(bare);
    EXPECT_EQ(app.getPlayerManager()->getVersion(), "");
}

} // namespace
} // namespace Tovan2::test
