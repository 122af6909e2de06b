/*
 * Plays a chain of timed steps, then chooses where the game goes. Initialization prepares the
 * cover, times and picture list and starts the first step; each step ends in a callback that
 * starts the next, until one finds nothing left to play and sets the done flag. From then on the
 * tick may decide, provided the decision is armed: without a player it opens a dialog and waits
 * for the command that arms it again, otherwise it goes on to the loading scene or the game.
 */
#include "game/shell/scenes/SceneSplash.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/Services.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* PNG_EXTENSION = "png";
constexpr const char* JPG_EXTENSION = "jpg";

// A time from the branding file; a negative one would make no sense as a length.
int readTime(const Tovan2::PropertyStore& store, const char* key, int fallback)
{
    // A missing key gives the fallback, while a negative value becomes 0: -250 is read as 0, 400
    // stays 400.
    Tovan2::PropertyValuePtr value = store.getValue(key);
    return value ? std::max(0, value->toInt()) : fallback;
}

std::shared_ptr<Tovan2::Image> loadPicture(const std::string& path)
{
    Tovan2::iSceneContext& context = Tovan2::getSceneContext();
    auto resource = std::make_shared<Tovan2::ResourceImage>(context.getSceneRenderer(), path, std::string(),
                                                            1, Tovan2::ResourceImage::PADDING_RENDERER);
    Tovan2::ResourceManagerBase* manager = context.getResources();
    // The stages run back to back within this call, so the picture is ready or has failed on
    // return. Completion is skipped after a failed load, and the second error check catches a
    // failure in any of the stages.
    resource->prepare(manager);
    resource->load(manager);
    if (!resource->hasError())
        resource->complete(manager);
    if (resource->hasError())
    {
        Tovan2::logFault("SceneSplash: the picture \"%s\" did not load (%s); it is skipped\n",
                         Tovan2::logName(path).c_str(), resource->describe().c_str());
        return nullptr;
    }
    return resource->getImage();
}

bool hasCurrentPlayer()
{
    // A missing player manager counts as having no player.
    Tovan2::PlayerManager* players = findPlayerManager();
    return players && players->getCurrentPlayer();
}

} // namespace

SceneSplash::SceneSplash(Tovan2::SceneManager* sceneManager) : SceneCare(sceneManager)
{
    setLuaClass(LUA_CLASS);
}

SceneSplash::~SceneSplash()
{
    m_cover = nullptr;
    m_brandingFiles.clear();
}

void SceneSplash::onInitialized()
{
    SceneCare::onInitialized();
    // The order matters: the first step fades the cover, takes its lengths from the times and its
    // picture from the list, so all three must be ready before showNextImage runs.
    createCover();
    readBrandingTimes();
    listBrandingFiles();
    showNextImage();
}

void SceneSplash::createCover()
{
    int width = 0;
    int height = 0;
    if (!Tovan2::getSceneContext().getViewSize(width, height))
        width = height = 0;
    m_cover = new Tovan2::Sprite(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    m_cover->setDrawMode(Tovan2::GraphicsSettings::DrawColor);
    m_cover->setColorWithAlpha(Tovan2::Color(0.0f, 0.0f, 0.0f, 1.0f));
    addComponent(m_cover.get(), false);
}

void SceneSplash::readBrandingTimes()
{
    // Leaving early keeps the values the members already hold. When the file does load, each key
    // still counts on its own, so a file with only a fade time leaves the display time as it was.
    Tovan2::PropertyStore store(BRANDING_FILE);
    if (!store.isLoadable(BRANDING_FILE) || !store.loadFiles())
    {
        Tovan2::logPrintf("SceneSplash: no readable \"%s\"; the splash keeps its usual times\n",
                          BRANDING_FILE);
        return;
    }
    m_fadeTime = readTime(store, FADE_TIME_KEY, m_fadeTime);
    m_displayTime = readTime(store, DISPLAY_TIME_KEY, m_displayTime);
    if (Tovan2::PropertyValuePtr maker = store.getValue(MAKER_ANIMATION_KEY))
        m_animationPending = Tovan2::propertyIsTrue(*maker);
}

void SceneSplash::listBrandingFiles()
{
    // A failed listing is no error for the splash: an empty list simply means that no picture step
    // is played.
    std::vector<std::string> entries;
    // Listed the way the pictures are read: from the data folder or from the packed data.
    if (!Tovan2::listDataFolder(BRANDING_FOLDER, Tovan2::FILEMODE_USE_DEFAULT, entries))
        Tovan2::logPrintf("SceneSplash: no folder \"%s\"; no pictures to show\n", BRANDING_FOLDER);
    m_brandingFiles = brandingPictures(std::move(entries));
}

std::vector<std::string> SceneSplash::brandingPictures(std::vector<std::string> entries)
{
    // For example "b.PNG", "notes.txt", "a.jpg" and "B.png" come out as "B.png", "a.jpg", "b.PNG":
    // the extension is compared in small letters, but the names keep their case for the sorting
    // and the later reading. An extension such as "jpeg" is dropped.
    const std::string prefix = std::string(BRANDING_FOLDER) + "/";
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&prefix](const std::string& name)
                                 {
                                     const std::string extension =
                                         Tovan2::toLowerUnicode(Tovan2::getFileExtension(prefix + name));
                                     return extension != PNG_EXTENSION && extension != JPG_EXTENSION;
                                 }),
                  entries.end());
    // Byte order: a name in capitals comes before the same name in small letters.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::shared_ptr<Tovan2::Image> SceneSplash::takeNextPicture()
{
    std::shared_ptr<Tovan2::Image> picture;
    // The name leaves the list before its file is read, so a picture that fails is never retried
    // and the loop is bound to end. Null means the list has run out.
    while (!picture && !m_brandingFiles.empty())
    {
        const std::string path = std::string(BRANDING_FOLDER) + "/" + m_brandingFiles.front();
        m_brandingFiles.erase(m_brandingFiles.begin());
        picture = loadPicture(path);
    }
    return picture;
}

void SceneSplash::showNextImage()
{
    // Each call builds one step. With the maker animation pending and two pictures, the first call
    // chains the maker wait, the cover's fade and picture one, the second plays picture two, and
    // the third finds nothing and sets m_done. With a fade of 500 and a display of 2000, a picture
    // takes 500 + 2000 + 500 = 3000.
    const std::shared_ptr<Tovan2::Image> picture = takeNextPicture();
    std::shared_ptr<Tovan2::ModifierGroup> group = addAnimationGroup("");
    // The step's chain: the first link in the group, each further one after the one before.
    std::shared_ptr<Tovan2::Modifier> last;
    // What add or atEnd returns becomes the link the next modifier hangs on, so the modifiers run
    // one after another and not side by side.
    auto append = [&group, &last](const std::shared_ptr<Tovan2::Modifier>& next)
    { last = last ? last->atEnd(next) : group->add(next); };

    const bool makerPhase = m_animationPending;
    if (makerPhase)
    {
        // The scene's own components (the maker animation) show through the cover.
        if (m_cover)
            m_cover->setAlpha(0.0f);
        append(Tovan2::makeDelayModifier(this, m_displayTime + MAKER_EXTRA_TIME));
        // With nothing to show and a player to greet, the game goes on without going black first.
        if (m_cover && (picture || !hasCurrentPlayer()))
            append(Tovan2::newModifierAlpha(m_cover.get(), 1.0f, m_fadeTime));
    }
    if (picture)
    {
        Tovan2::SmartPtr<Tovan2::Sprite> shown(new Tovan2::Sprite(0.0f, 0.0f, picture));
        int width = 0;
        int height = 0;
        if (!Tovan2::getSceneContext().getViewSize(width, height))
            width = height = 0;
        // Centred on a whole pixel: a view 1024 wide and a picture 301 wide give 723 * 0.5 =
        // 361.5, cut to 361. A picture wider than the view gets a negative place and overhangs on
        // both sides.
        shown->setX(std::trunc(static_cast<float>(width - shown->getFrameWidth()) * 0.5f));
        shown->setY(std::trunc(static_cast<float>(height - shown->getFrameHeight()) * 0.5f));
        // Starts invisible, so that the first link fades it in; the obsolete link comes last, so
        // the sprite is given up only after it has faded out again.
        shown->setAlpha(0.0f);
        append(Tovan2::newModifierAlpha(shown.get(), 1.0f, m_fadeTime));
        append(Tovan2::makeDelayModifier(shown.get(), m_displayTime));
        append(Tovan2::newModifierAlpha(shown.get(), 0.0f, m_fadeTime));
        append(Tovan2::makeObsoleteModifier(shown.get()));
        addComponent(shown.get(), false);
    }
    // A step that played anything is not the last, even when the list is now empty; the following
    // call finds that out. Clearing the pending flag afterwards keeps the maker phase to a single
    // step.
    m_done = !makerPhase && !picture;
    m_animationPending = false;
    if (m_done)
        return;
    // The callback holds the scene weakly: if the scene is gone when the chain ends, the lock
    // yields null, the cast fails and no further step starts.
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    append(Tovan2::createModifierFunction(
        [weak]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            if (auto* splash = dynamic_cast<SceneSplash*>(alive.get()))
                splash->showNextImage();
        },
        this));
}

void SceneSplash::tick(int ms)
{
    SceneCare::tick(ms);
    // What the loader decodes meanwhile for the screens after the splash gets its textures a little
    // a frame, so that the first dialog does not make them all in one frame.
    if (Tovan2::ResourceManagerBase* resources = Tovan2::getSceneContext().getResources())
        resources->completeLoaded();
    // Both flags are needed: a command that arrives while pictures still play only arms the
    // decision, which then waits for the last step.
    if (m_done && m_decisionArmed)
        decide();
}

void SceneSplash::decide()
{
    // Disarmed before anything else, so the following ticks do not open the dialog again while the
    // player is still answering it. The new-player command arms it once more, and the next tick
    // decides with the player that exists by then.
    m_decisionArmed = false;
    Tovan2::PlayerManager* players = findPlayerManager();
    Tovan2::AbstractPlayer* current = players ? players->getCurrentPlayer().get() : nullptr;
    if (!current)
    {
        Tovan2::Dialog* dialog = getDialog(NEW_PLAYER_DIALOG);
        if (!dialog)
        {
            Tovan2::logFault("SceneSplash: the scene cannot make the dialog \"%s\"\n", NEW_PLAYER_DIALOG);
            return;
        }
        addChild(dialog);
        dialog->show();
        return;
    }
    // A profile of another kind knows no progress: it starts like a new player.
    auto* player = dynamic_cast<Player*>(current);
    // Room 1 with shift 1 is still a fresh start and goes to the game scene; room 1 with shift 2,
    // or room 2 with any shift, goes to the loading scene.
    const bool progressed = player && (player->getUnlockedRoom() > 1 ||
                                       (player->getUnlockedRoom() == 1 && player->getUnlockedShift() > 1));
    if (progressed)
    {
        goToScene(LOAD_SCENE);
        return;
    }
    // The game scene takes its script from the player's level file, so an empty one is filled with
    // the first level before the switch; a file already set is kept.
    if (player && player->getLevelFile().empty())
        player->setLevelIdAndFile(1);
    goToScene(GAME_SCENE);
}

void SceneSplash::goToScene(const char* name)
{
    Tovan2::SceneManager* manager = getSceneManager();
    if (!manager)
        return;
    // Set ahead of the scene's creation, so it stays set even when the creation fails and the
    // splash remains.
    manager->setTransition(TRANSITION);
    Tovan2::Scene* next = manager->createScene(name, "");
    if (!next)
    {
        Tovan2::logFault("SceneSplash: no scene \"%s\" to go on to\n", name);
        return;
    }
    manager->setNextScene(next);
}

void SceneSplash::onCommand(const std::string& command, Tovan2::GameNode* /*sender*/)
{
    // Only the flag is set here; the choice itself is left to the tick.
    if (command == NEW_PLAYER_COMMAND)
        m_decisionArmed = true;
}

void SceneSplash::registerLuaClass(Tovan2::LuaState& host)
{
    // The base has to be registered before the class that names it as its parent.
    if (!Tovan2::hasLuaClass(host, SceneCare::LUA_CLASS))
        SceneCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, SceneCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> SceneSplash::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<SceneSplash>>();
}
