#include "engine/app/application/Application.h"
#include "engine/media/particles/ParticleEffect.h"
#include "engine/media/video/TheoraVideo.h"
#include "engine/scene/dialog/DialogPainter.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierFactory.h"
#include "engine/scene/modifiers/ModifierFraction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierVisibility.h"
#include "engine/scene/modifiers/describe/NodeAnimation.h"
#include "engine/scene/modifiers/describe/NodeAnimationLua.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelLetters.h"
#include "engine/text/labels/LabelStyle.h"
#include "engine/text/labels/ToolTipLabel.h"
#include "engine/widgets/WidgetClasses.h"
#include "platform/os/FileSizeLimit.h"
#include "platform/os/Termination.h"

#include "engine/app/application/ApplicationLuaFunctions.h"
#include "engine/app/application/ApplicationSupport.h"
#include "engine/app/data/Blueprint.h"
#include "engine/app/data/DataManager.h"
#include "engine/app/highscores/HighScoreManager.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/app/settings/GameSettings.h"
#include "engine/app/strings/BasicProperties.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/media/sound/SoundNode.h"

#include <filesystem>
#include <system_error>

namespace Tovan2
{

namespace
{

bool changeDirectory(const std::string& folder)
{
    std::error_code error;
    std::filesystem::current_path(std::filesystem::u8path(folder), error);
    return !error;
}

// A candidate relative to the folder the search started in, so that an earlier candidate that was
// made current does not move the later ones.
std::string resolveCandidate(const std::string& start, const std::string& candidate)
{
    if (start.empty() || candidate.empty() || candidate[0] == '/')
        return candidate;
    return start + "/" + candidate;
}

// The node's text for the key when present, else the string table's text for the id.
std::string textOrString(const PropertyNode& command, const char* key, BasicProperties* strings,
                         const char* stringId)
{
    std::string text;
    if (command.getValue(key))
        text = command.getString(key);
    if (text.empty() && strings && strings->hasString(stringId))
        text = strings->getString(stringId);
    return text;
}

} // namespace

void Application::run()
{
    // A save past the file size limit must fail like one on a full disk, not end the game.
    platform::os::keepRunningPastFileSizeLimit();
    loadManifest();
    // Without a manifest no script of the folder is run: nothing has shown it to be a data folder.
    if (stillRunning())
        createObjectFactory();
    if (stillRunning())
        runEngineScripts();
    if (stillRunning())
        executeManifest();
    if (stillRunning())
        connectManagers();
    if (stillRunning())
        onGameStart();
    const bool started = stillRunning();
    if (started)
        mainLoop();
    // The loader takes no new section from here on: nothing more will be shown, and the saves and
    // the managers' teardown should not wait for decodes or hold their memory.
    if (m_resourceManager)
        m_resourceManager->clearLoadProgress();
    // Also when asked to end during the start-up: what is made so far is saved.
    if (started || platform::os::isTerminationRequested())
        saveAll();
    destroyManagers();
}

bool Application::stillRunning()
{
    if (m_running && platform::os::isTerminationRequested())
    {
        logPrintf("Termination signal %d: the game ends and saves\n", platform::os::terminationSignal());
        m_running = false;
    }
    return m_running;
}

bool Application::loadManifest()
{
    const std::string start = getCurrentDirectory();
    // The folder it was started in comes last: a copy of the data folder under another name is
    // found when the program starts inside it, and a "data" folder below still wins.
    const std::string candidates[] = {getModuleDirectory(), "./data", "../data", "../../data", "."};
    for (const std::string& candidate : candidates)
    {
        const std::string folder = resolveCandidate(start, candidate);
        m_dataFolder = folder;
        if (!changeDirectory(folder))
            continue;
        m_dataFolder = getCurrentDirectory();
        PropertyStore probe;
        probe.setMode(0);
        if (probe.isLoadable(m_manifestPath))
            return true;
    }
    logFault("Couldn't find or failed to parse application manifest file %s (looked in the program's folder, "
             "then in ./data, ../data, ../../data and . from %s)\n",
             m_manifestPath.c_str(), start.c_str());
    m_running = false;
    m_startFailed = true;
    return false;
}

void Application::registerClasses()
{
    // The engine's classes in their fixed order, which is also the order their Lua classes are
    // first registered in; the others take their places as they join the engine.
    if (!m_objectFactory)
        return;
    ObjectFactory& factory = *m_objectFactory;
    factory.addSharedFactory("AnimTree", std::make_shared<AnimTreeFactory>());
    // "Script", "Section", "Mask", "Sound", "Stream" and "Particle" (and, with a renderer, "Image"
    // and "Font").
    registerResourceClasses();
    factory.addSharedFactory("DialogPainter", DialogPainter::createFactory());
    factory.addSharedFactory("Modifier", makeModifierFactory<Modifier>());
    factory.addSharedFactory("ModifierGroup", makeModifierFactory<ModifierGroup>());
    factory.addSharedFactory("ModifierAlpha", ModifierAlpha::createFactory());
    factory.addSharedFactory("ModifierFraction", makeModifierFactory<ModifierFraction>());
    factory.addSharedFactory("ModifierFrame", ModifierFrame::createFactory());
    factory.addSharedFactory("ModifierDelay", ModifierDelay::createFactory());
    factory.addFactory("Blueprint", Blueprint::createFactory([this] { return m_dataManager.get(); }));
    factory.addFactory("GameNode", GameNode::createFactory());
    factory.addFactory("SoundNode", SoundNode::createFactory());
    factory.addFactory("Sprite", Sprite::createFactory());
    factory.addFactory("Label", Label::createFactory());
    factory.addFactory("LabelStyle", LabelStyle::createFactory());
    factory.addFactory("LabelLetters", LabelLetters::createFactory());
    factory.addFactory("ParticleEffect", ParticleEffect::createFactory());
    factory.addFactory("ToolTipLabel", ToolTipLabel::createFactory());
    factory.addFactory("TheoraVideo", TheoraVideo::createFactory());
    registerWidgetClasses(factory);
    if (m_luaState)
    {
        // The node's animation methods join its Lua class once that class exists.
        registerNodeAnimationMethods(*m_luaState);
        // Modifiers without a factory of their own that scripts still create by class name.
        ModifierVisibility::registerLuaClass(*m_luaState);
    }
}

void Application::createObjectFactory()
{
    createLuaState();
    setObjectFactory(std::make_unique<ObjectFactory>(m_luaState.get()));
    registerClasses();
}

void Application::createLuaState()
{
    if (m_luaState)
        return;
    setLuaState(std::make_unique<LuaState>());
    publishStartupFunctions(*m_luaState);
    m_luaState->doFile("engine/core.lua", 0);
}

void Application::runEngineScripts()
{
    if (!m_luaState)
        return;
    for (const char* script : {"engine/core.lua", "engine/sprites.lua", "engine/modifiers.lua"})
        m_luaState->doFile(script, 1);
}

void Application::onGameStart() {}

void Application::createScenes() {}

void Application::loadClassProperties(const PropertyVectorPtr& /*files*/) {}

void Application::createDataManager()
{
    setDataManager(std::make_unique<DataManager>(m_objectFactory.get()));
}

void Application::createBasicProperties()
{
    m_basicProperties = std::make_shared<BasicProperties>();
    if (m_objectFactory)
        registerBasicProperties(*m_objectFactory, m_basicProperties);
}

void Application::createResourceManager()
{
    setResourceManager(std::make_unique<ResourceManager>(m_luaState.get(), m_objectFactory.get()));
}

void Application::createGameSettings()
{
    setGameSettings(std::make_unique<GameSettings>(m_luaState.get(), getGameId()));
}

void Application::createHighScoreManager(const PropertyNode& command)
{
    BasicProperties* strings = m_basicProperties.get();
    const std::string name = textOrString(command, "online_name", strings, "GAME_HIGHSCORE_NAME");
    const std::string version = textOrString(command, "version", strings, "HIGHSCORES_VERSION");
    setHighScoreManager(std::make_unique<HighScoreManager>(name, version));
    m_highScoreManager->loadScores();
}

void Application::createPlayerManager(const PropertyNode& command)
{
    const std::string version = textOrString(command, "version", m_basicProperties.get(), "PLAYERS_VERSION");
    setPlayerManager(std::make_unique<PlayerManager>(version));
    // A shift's end saves the profile: its disk work must not stall that frame.
    m_playerManager->setBackgroundSaving(true);
    m_playerManager->loadPlayerList();
}

} // namespace Tovan2
