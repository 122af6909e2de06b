/*
 * Carries out the engine's manifest commands by looking a name up in a table of handlers that take
 * the application and the command's node. The handlers share no state except the application: one
 * stores a manager there and a later one fetches it, so the order of commands matters, for example
 * task manager, then image manager, then renderer. A second table tells whether the application
 * already holds what a command would build. Running a command does not consult that second table.
 */
#include "engine/app/application/ManifestCommands.h"

#include "engine/app/application/Application.h"
#include "engine/app/application/ApplicationServices.h"
#include "engine/app/data/DataManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/app/settings/GameSettings.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/containers/Random.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/system/PlatformHelpers.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/core/text/TextFormat.h"
#include "engine/media/particles/ParticleManager.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/d3d9/HardwareCheck.h"
#include "engine/render/renderer/d3d9/RendererD3D.h"
#include "engine/render/renderer/opengl/RendererOpenGL.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/scenes/SceneTransition.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/Tooltip.h"
#include "platform/os/Os.h"

#include <unordered_map>

namespace Tovan2
{

namespace
{

using Handler = void (*)(Application&, const PropertyNode&);

// The text of an optional value; empty when absent.
std::string optionalText(const PropertyNode& command, const std::string& key)
{
    PropertyValuePtr value = command.getValue(key);
    return value ? value->getText() : std::string();
}

// Calls visit with the required key of every enabled node of a vector; a missing vector is
// reported when required, and a missing key is reported for its element alone.
template <class Visit>
void forEachEnabled(Application& app, const PropertyNode& command, const std::string& vectorKey,
                    const std::string& elementKey, bool required, Visit visit)
{
    PropertyVectorPtr entries = command.getVector(vectorKey);
    if (!entries)
    {
        if (required)
            app.reportMissingKey(command, vectorKey);
        return;
    }
    for (int32_t i = 0; i < entries->size(); ++i)
    {
        // A null entry and a disabled one are skipped without a report. With three entries of
        // which the middle one is disabled, visit runs twice, in list order.
        PropertyNodePtr entry = entries->getNode(i);
        if (!entry || !app.isCommandEnabled(*entry))
            continue;
        std::string text;
        if (app.readRequiredText(*entry, elementKey, text))
            visit(text);
    }
}

// Both "application" and "gameid" arrive here. The game id is required: without it the handler
// stops before touching the two settings below. The wide-screen flag stored here is read by
// commandRenderer, so this command has to run before "renderer" to have an effect there.
void commandApplication(Application& app, const PropertyNode& command)
{
    std::string gameId;
    if (!app.readRequiredText(command, "gameid", gameId))
        return;
    app.setGameId(gameId);
    app.setWideScreenContent(command.getFlag("widescreencontent"));
    // An absent value leaves the assert setting as it was, whereas the wide-screen flag above is
    // written every time.
    if (PropertyValuePtr suppress = command.getValue("supressassert"))
        app.setSuppressAsserts(propertyIsTrue(*suppress));
}

// Handlers return nothing, so clearing the running flag is how this one, like the hardware check
// and the renderer, asks the application to stop.
void commandCheckInstance(Application& app, const PropertyNode&)
{
    if (app.checkInstance())
        app.setRunning(false);
}

void commandBasicProperties(Application& app, const PropertyNode&)
{
    app.createBasicProperties();
}

// The tree receives the Lua state held at this moment, so "lua" has to come earlier for the tree
// to get one. The tooltip factory is created with this very tree and is not told of one set later.
void commandGameTree(Application& app, const PropertyNode&)
{
    app.setGameTree(SmartPtr<GameTree>(new GameTree(app.getLuaState())));
    if (ObjectFactory* factory = app.getObjectFactory())
        factory->addSharedFactory("Tooltip", Tooltip::createFactory(app.getGameTree().get()));
}

void commandAnimTree(Application& app, const PropertyNode&)
{
    // Beside the scripts' tree, the game's own, which no factory or script name makes or finds.
    app.setOwnAnimTree(AnimTree::create());
    ObjectFactory* factory = app.getObjectFactory();
    if (!factory)
        return;
    // The cast gives null when the factory makes nothing or an object of another type. That null
    // is stored too, so manifestCommandWouldReplace() goes on answering false for "animtree"
    // although the game's own tree is already set.
    auto description = std::make_shared<PropertyNode>("", "AnimTree");
    std::shared_ptr<AnimTree> tree = std::dynamic_pointer_cast<AnimTree>(factory->createObject(description));
    app.setAnimTree(tree);
    if (!tree)
        return;
    tree->setTree(tree);
    if (LuaState* lua = app.getLuaState())
    {
        // The scripts' "anim" table may not exist yet: the tree is published all the same.
        LuaVar anim = lua->getGlobal("anim");
        if (!anim.isTable())
        {
            // A global "anim" that is not a table is overwritten here. An existing table is kept,
            // and only its "animtree" field is set below.
            anim = lua->newTable();
            lua->getGlobals()["anim"] = anim;
        }
        anim["animtree"] = tree->getLuaTable();
    }
}

// The image manager is given the task manager held now, so "taskmanager" has to come first.
void commandImageManager(Application& app, const PropertyNode&)
{
    app.setImageManager(std::make_unique<ImageManager>(app.getTaskManager()));
}

// Without an enabled "seed" node the generator is seeded from the low 32 bits of the clock, so its
// start varies from run to run. An enabled node that lacks its "value" ends the handler before
// setRandom(), leaving whatever generator was there.
void commandRandom(Application& app, const PropertyNode& command)
{
    uint64_t seed = platform::os::timeMs() & 0xFFFFFFFFu;
    PropertyNodePtr seedNode = command.getNode("seed");
    if (seedNode && app.isCommandEnabled(*seedNode))
    {
        std::string value;
        if (!app.readRequiredText(*seedNode, "value", value))
            return;
        // The sign survives the widening, so 5 stays 5 and -1 becomes 0xFFFFFFFFFFFFFFFF. A given
        // seed can therefore exceed the 32 bits that the clock seed is cut to.
        seed = static_cast<uint64_t>(static_cast<int64_t>(stringToInt(value)));
    }
    app.setRandom(std::make_shared<Random>(seed));
}

// The order matters: the settings are loaded before they are published, so the scripts see the
// loaded values and not the initial ones.
void commandSettingsManager(Application& app, const PropertyNode&)
{
    app.createGameSettings();
    app.getGameSettings()->load();
    app.getGameSettings()->publishToLua();
}

void commandHighScoreManager(Application& app, const PropertyNode& command)
{
    app.createHighScoreManager(command);
}

void commandPlayerManager(Application& app, const PropertyNode& command)
{
    app.createPlayerManager(command);
}

void commandCreateScenes(Application& app, const PropertyNode&)
{
    app.createScenes();
}

void commandTaskManager(Application& app, const PropertyNode& command)
{
    auto manager = std::make_unique<TaskManagerTimed>();
    if (PropertyValuePtr maxFps = command.getValue("max_fps"))
    {
        // A rate of 0 or below keeps the default frame time instead of dividing by it.
        const int32_t fps = stringToInt(maxFps->getText());
        // The division drops the remainder: 60 gives a frame time of 16, and 30 gives 33.
        if (fps > 0)
            manager->setFrameTime(1000 / fps);
    }
    app.setTaskManager(std::move(manager));
}

void commandLua(Application& app, const PropertyNode&)
{
    app.createLuaState();
}

void commandFileArchive(Application& app, const PropertyNode& command)
{
    static const char* const kinds[] = {"file", "zip", "encryptfile", "encryptzip", nullptr};
    // The position in the list, doubled, is what the archive receives: "zip" at 1 gives 2 and
    // "encryptzip" at 3 gives 6, while the default of 0 stays 0. The order of the names is
    // therefore part of the meaning, and a new kind belongs just before the closing nullptr.
    const int32_t kind = command.getEnum("type", kinds, 0);
    app.setFileArchive(
        std::make_unique<FileArchive>(optionalText(command, "file"), static_cast<uint32_t>(kind * 2)));
}

void commandClassProperties(Application& app, const PropertyNode& command)
{
    app.loadClassProperties(command.getVector("files"));
}

// All files are added before the single reload, since addFile() only appends the path and reload()
// does the reading. A missing "files" list is reported, but the reload still runs.
void commandDataManager(Application& app, const PropertyNode& command)
{
    app.createDataManager();
    DataManager* data = app.getDataManager();
    forEachEnabled(app, command, "files", "file", true,
                   [data](const std::string& file) { data->addFile(file); });
    data->reload();
}

void commandResourceManager(Application& app, const PropertyNode& command)
{
    app.createResourceManager();
    ResourceManager* resources = app.getResourceManager();
    // Section files are added first and read by reloadSections() next, so that the section names
    // used further down can be found.
    forEachEnabled(app, command, "files", "file", true,
                   [resources](const std::string& file) { resources->addSectionFile(file); });
    resources->reloadSections();
    // Nothing is drawn before these are loaded: they load here rather than on the loader thread.
    forEachEnabled(app, command, "preloadsections", "section", false,
                   [resources](const std::string& section) { resources->loadSectionNow(section); });
    resources->finishLoading();
    // Clearing the progress after the preload keeps those sections out of it, so it starts afresh
    // for "loadsections".
    resources->clearLoadProgress();
    forEachEnabled(app, command, "loadsections", "section", false,
                   [resources](const std::string& section) { resources->loadSection(section, true); });
}

void commandSoundManager(Application& app, const PropertyNode&)
{
    app.createSoundManager();
}

// The scene manager is given the factory, both trees and the Lua state as the application holds
// them now, so the commands that build those have to come before this one.
void commandSceneManager(Application& app, const PropertyNode&)
{
    auto manager = std::make_unique<SceneManager>(app.getObjectFactory(), app.getGameTree().get(),
                                                  app.getAnimTree(), app.getLuaState());
    // The pointer is taken before the move empties the unique_ptr. Moving ownership does not move
    // the object, so the address stays valid for the three factories below.
    SceneManager* created = manager.get();
    app.setSceneManager(std::move(manager));
    if (ObjectFactory* factory = app.getObjectFactory())
    {
        factory->addFactory("Dialog", Dialog::createFactory(created));
        factory->addFactory("Scene", Scene::createFactory(created));
        factory->addFactory("SceneTransition", SceneTransition::createFactory(created));
    }
}

void commandActivateScene(Application& app, const PropertyNode& command)
{
    std::string name;
    if (!app.readRequiredText(command, "scene", name))
        return;
    // Before any scene manager there is nothing to activate.
    SceneManager* manager = app.getSceneManager();
    if (!manager)
        return;
    // createScene() runs only when getScene() finds nothing, so a scene that already exists is
    // reused and not built twice.
    if (!manager->getScene(name) && !manager->createScene(name, ""))
    {
        // Going on would leave a black window with no word of why.
        logFault("activatescene: there is no scene \"%s\" in the definitions or the Lua table \"scenes\".\n",
                 logName(name).c_str());
        return;
    }
    manager->gotoScene(name);
}

// A missing "using_buffering" counts as false. A failed check stops the application but, unlike a
// failed renderer, does not mark the start as failed.
void commandHardwareCheck(Application& app, const PropertyNode& command)
{
    PropertyValuePtr buffering = command.getValue("using_buffering");
    HardwareCheck check(&app.getServices());
    if (!check.run(buffering && propertyIsTrue(*buffering)))
        app.setRunning(false);
}

void commandRenderer(Application& app, const PropertyNode& command)
{
    const bool openGl = command.getFlag("win_opengl");
    // The game window is told of OpenGL before makeRenderWindow() is called, so the requirement is
    // known by the time the render window is made. Without the flag, the Direct3D renderer is
    // chosen.
    if (openGl && app.getGameWindow())
        app.getGameWindow()->requireOpenGl();
    iRenderWindow* window = app.makeRenderWindow();
    std::unique_ptr<Renderer> renderer;
    if (openGl)
        renderer = std::make_unique<RendererOpenGL>(app.getImageManager(), window);
    else
        renderer = std::make_unique<RendererD3D>(app.getImageManager(), window, app.getMessageSender());
    // Padding is on by default: only a value that is present and not true turns it off.
    PropertyValuePtr alwaysPad = command.getValue("alwayspad");
    renderer->setAlwaysPad(!alwaysPad || propertyIsTrue(*alwaysPad));
    renderer->setWideScreenContent(app.isWideScreenContent());
    if (PropertyValuePtr vertices = command.getValue("vertices"))
        renderer->setVertexCapacity(stringToInt(vertices->getText()));
    renderer->setZBuffer(command.getFlag("zbuffer"));
    // The settings above are applied before init(), so they are in place when the renderer starts.
    // Zero means success; a code of 5 would end the message with "[5].".
    const int code = renderer->init();
    if (code != 0)
    {
        // A renderer that did not start is not kept: nothing could draw with it.
        showMessageBox(std::string(Renderer::getErrorText(code)) + " [" + intToString(code) + "].",
                       "Graphics initialization failed");
        // Both marks are needed: one ends the run, the other records that it never started
        // properly. On return the unique_ptr destroys the renderer, so the application is never
        // given it.
        app.setRunning(false);
        app.setStartFailed();
        return;
    }
    // Storing it registers the image and font kinds, which draw with it.
    app.setRenderer(std::move(renderer));
}

// The particle manager is initialised with the renderer held now, so "renderer" has to come first.
// It is stored only after init().
void commandParticleManager(Application& app, const PropertyNode&)
{
    auto manager = std::make_unique<ParticleManager>();
    manager->init(app.getRenderer());
    app.setParticleManager(std::move(manager));
}

// Serves names that are known but need no work here. Their place in the table makes
// runManifestCommand() return true for them, where an unknown name gives false.
void commandAccepted(Application&, const PropertyNode&) {}

// The table is built on the first call and shared by later ones. Names must match exactly,
// including case. A new command that builds a manager also needs an entry in builtManagers(), or a
// repeat of it will not be noticed.
const std::unordered_map<std::string, Handler>& handlers()
{
    static const std::unordered_map<std::string, Handler> table = {
        {"application", commandApplication},
        {"gameid", commandApplication},
        {"checkinstance", commandCheckInstance},
        {"basicproperties", commandBasicProperties},
        {"gametree", commandGameTree},
        {"animtree", commandAnimTree},
        {"imagemanager", commandImageManager},
        {"random", commandRandom},
        {"settingsmanager", commandSettingsManager},
        {"highscoremanager", commandHighScoreManager},
        {"playermanager", commandPlayerManager},
        {"createscenes", commandCreateScenes},
        {"taskmanager", commandTaskManager},
        {"lua", commandLua},
        {"filearchive", commandFileArchive},
        {"classproperties", commandClassProperties},
        {"datamanager", commandDataManager},
        {"resourcemanager", commandResourceManager},
        {"soundmanager", commandSoundManager},
        {"scenemanager", commandSceneManager},
        {"activatescene", commandActivateScene},
        {"hardwarecheck", commandHardwareCheck},
        {"renderer", commandRenderer},
        {"particlemanager", commandParticleManager},
        {"appstartcursor", commandAccepted},
        {"betametrics", commandAccepted},
        {"debugmenu", commandAccepted},
        {"componentmover", commandAccepted},
        {"log", commandAccepted},
        {"betafilearchive", commandAccepted},
    };
    return table;
}

using Holds = bool (*)(const Application&);

// Each entry asks the application's getter, so the answer follows what is held at the time of the
// call. "gamewindow", "inputhandler" and "cheatmanager" appear here but not in handlers(), so
// runManifestCommand() returns false for them. Names such as "activatescene" are absent because
// they build no manager and may be repeated.
const std::unordered_map<std::string, Holds>& builtManagers()
{
    static const std::unordered_map<std::string, Holds> table = {
        {"gamewindow", [](const Application& a) { return a.getGameWindow() != nullptr; }},
        {"inputhandler", [](const Application& a) { return a.getInputHandler() != nullptr; }},
        {"cheatmanager", [](const Application& a) { return a.getCheatManager() != nullptr; }},
        {"basicproperties", [](const Application& a) { return a.getBasicProperties() != nullptr; }},
        {"gametree", [](const Application& a) { return a.getGameTree().get() != nullptr; }},
        {"animtree", [](const Application& a) { return a.getAnimTree() != nullptr; }},
        {"imagemanager", [](const Application& a) { return a.getImageManager() != nullptr; }},
        {"random", [](const Application& a) { return a.getRandom() != nullptr; }},
        {"settingsmanager", [](const Application& a) { return a.getGameSettings() != nullptr; }},
        {"highscoremanager", [](const Application& a) { return a.getHighScoreManager() != nullptr; }},
        {"playermanager", [](const Application& a) { return a.getPlayerManager() != nullptr; }},
        {"taskmanager", [](const Application& a) { return a.getTaskManager() != nullptr; }},
        {"filearchive", [](const Application& a) { return a.getFileArchive() != nullptr; }},
        {"datamanager", [](const Application& a) { return a.getDataManager() != nullptr; }},
        {"resourcemanager", [](const Application& a) { return a.getResourceManager() != nullptr; }},
        {"soundmanager", [](const Application& a) { return a.getSoundManager() != nullptr; }},
        {"scenemanager", [](const Application& a) { return a.getSceneManager() != nullptr; }},
        {"renderer", [](const Application& a) { return a.getRenderer() != nullptr; }},
        {"particlemanager", [](const Application& a) { return a.getParticleManager() != nullptr; }},
    };
    return table;
}

} // namespace

// A name that is not in the table gives false, and the test against end() has to come first
// because found may not be dereferenced then. After a failed init() "renderer" still gives false,
// as nothing was stored.
bool manifestCommandWouldReplace(const Application& app, const std::string& name)
{
    auto found = builtManagers().find(name);
    return found != builtManagers().end() && found->second(app);
}

// True means that a handler ran, not that it succeeded: "activatescene" with an unknown scene
// still gives true. Neither the command's enabled state nor manifestCommandWouldReplace() is
// checked here, so a caller that cares must ask beforehand.
bool runManifestCommand(Application& app, const std::string& name, const PropertyNode& command)
{
    auto found = handlers().find(name);
    if (found == handlers().end())
        return false;
    found->second(app, command);
    return true;
}

} // namespace Tovan2
