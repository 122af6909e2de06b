// The shift's level: its construction from the level description, the shift's states from the
// begin card to the results card, the ways out of a shift (unlock notice, shop, next shift), the
// frame's update with the shift's end detection, the ambient loop and the dispatch announcements.
#include "game/level/CareLevel.h"

#include "engine/app/application/Application.h"
#include "engine/app/metrics/PlayRecorder.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundNode.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/media/sound/SoundValues.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierSoundVolume.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Step.h"
#include "game/level/ShiftPreload.h"
#include "game/level/View.h"
#include "game/level/hud/EventBar.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/PlayerQueries.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/areas/Room.h"
#include "game/world/characters/Character.h"
#include "game/world/context/ShellServices.h"
#include "game/world/events/Event.h"
#include "game/world/objects/Object.h"
#include "game/world/objects/ObjectController.h"
#include "game/world/sprite/ThresholdSprite.h"
#include "game/world/target/Target.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TasksAnimation.h"
#include "game/world/tasks/WorkTask.h"

#include <string>

namespace
{

constexpr int kDispatchMinMs = 20000;
constexpr int kDispatchMaxMs = 40000;
constexpr int kAmbientFadeMs = 1000;
// Enough zero-length passes to apply every instant first step of a pre-shift animation.
constexpr int kPreShiftSettlePasses = 100;
constexpr int kLastRoom = 5;
constexpr int kLastShift = 5;
constexpr const char* kShiftBeginDialog = "DIALOG_SHIFTBEGIN";
constexpr const char* kShiftEndDialog = "DIALOG_SHIFTEND";
constexpr const char* kUnlockDialog = "DIALOG_UNLOCKED";
constexpr const char* kHintDialog = "DIALOG_HINT";

Tovan2::Scene* currentScene()
{
    Tovan2::SceneManager* scenes = Tovan2::getSceneContext().getSceneManager();
    return scenes ? scenes->currentScene() : nullptr;
}

iPlayerQueries* currentPlayer()
{
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    return player && player->hasCurrentPlayer() ? player : nullptr;
}

// A random whole number in [low, high) from the engine's generator; low without one.
int randomInt(int low, int high)
{
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    return random ? random->nextInt(low, high) : low;
}

// Every open card of these names leaves the current scene. The list is copied first: a card's
// hide may open or remove dialogs.
void removeShiftCards(Tovan2::Scene* scene)
{
    if (!scene)
        return;
    const std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> open = scene->getDialogs();
    for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : open)
        if (dialog && (dialog->getName() == kShiftBeginDialog || dialog->getName() == kShiftEndDialog))
            scene->removeDialog(dialog.get());
}

// The card that led to the shop goes: a game dialog fades out and leaves its scene (through the
// shell); another leaves through its script's Lua "hide" when it has one, else out of the current
// scene at once, so that it does not stay on screen deaf to input.
void hideLeavingCard(Tovan2::Dialog* dialog)
{
    Tovan2::SmartPtr<Tovan2::Dialog> held(dialog);
    iShellServices* shell = Tovan2::findService<iShellServices>();
    if (shell && shell->animateDialogHide(dialog))
        return;
    Tovan2::LuaVar& table = dialog->getLuaTable();
    if (table["hide"].value().isFunction())
    {
        table.callMethodField("hide");
        return;
    }
    if (Tovan2::Scene* scene = currentScene())
    {
        scene->removeDialog(dialog);
        return;
    }
    dialog->hide();
    dialog->setObsolete(true);
}

// The dialog joins the scene's tree and shows.
void showInScene(Tovan2::Scene* scene, Tovan2::Dialog* dialog)
{
    scene->addChild(dialog);
    dialog->show();
}

// Whether a patient stands under the node (obsolete subtrees passed over); with specialOnly, one
// whose "special" is set.
bool hasPatientBelow(Tovan2::GameNode* node, bool specialOnly)
{
    if (!node)
        return false;
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        if (child->isObsolete())
            continue;
        auto* patient = dynamic_cast<Patient*>(child);
        if ((patient && (!specialOnly || patient->isSpecial())) || hasPatientBelow(child, specialOnly))
            return true;
    }
    return false;
}

template <class Visit> void forEachCareCharacter(Tovan2::GameNode* node, const Visit& visit)
{
    if (!node)
        return;
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        if (child->isObsolete())
            continue;
        if (auto* character = dynamic_cast<CareCharacter*>(child))
            visit(*character);
        forEachCareCharacter(child, visit);
    }
}

} // namespace

// ---- construction ----

CareLevel::CareLevel()
    : m_storyFade(std::make_shared<Tovan2::ModifierAlpha>(0, 1.0f, 1.0f)),
      m_shiftRecord(std::make_shared<Tovan2::PropertyNode>("GamePlayDataPerShift", ""))
{
    setLuaClass("CareLevel");
    if (auto* recorder = Tovan2::findService<Tovan2::iPlayRecorder>())
    {
        Tovan2::PlayerManager* players = findPlayerManager();
        const int32_t profiles = players ? static_cast<int32_t>(players->getPlayers().size()) : 0;
        Tovan2::Application* application = Tovan2::getApplication();
        recorder->beginSession(profiles, application && application->isFullscreen());
    }
}

CareLevel::~CareLevel()
{
    submitShiftRecord();
    if (Tovan2::Label* indicator = m_shiftIndicator.peek())
        indicator->setObsolete(true);
    stopAmbientLoop(false);
}

void CareLevel::shutdown()
{
    // What is still queued gives way to the next scene's sections at once, not when the level
    // is finally deleted.
    m_preload.reset();
    submitShiftRecord();
    if (Tovan2::Label* indicator = m_shiftIndicator.peek())
        indicator->setObsolete(true);
}

void CareLevel::set(const Tovan2::LuaVar& description)
{
    Level::set(description);
    createTaskSystem();
    createHighlightPulse();
    createStandardLayers();
    createGrid(description["grid"]);
    addObjects(description["objects"]);
    createAreas(description["areas"]);
    createView(description["view"]);
    if (View* view = getView())
        for (int index :
             {GAME_LAYER, AREA_LAYER, DRAG_LAYER, GRID_LAYER, FLOATER_LAYER, BALLOON_LAYER, SHOP_LAYER})
            if (Layer* layer = layers().getLayer(index))
                view->addNode(layer);
    if (Tovan2::Scene* scene = currentScene())
    {
        Tovan2::LuaVar gui = scene->getLuaTable()["gui"];
        if (gui.isTable())
            createGui(gui);
    }
    bool hideGui = true;
    description.readBool("hideGUI", hideGui);
    if (hideGui && layers().getGuiLayer())
        layers().getGuiLayer()->setVisible(false);
    readTreatments(description["treatments"]);
    if (description["eventDesc"].value().isTable())
        createEvent(description["eventDesc"]);
    if (description["trigger"].value().isTable())
        createTriggerSystem(description["trigger"]);
    if (Grid* grid = getGrid())
        setBounds(Tovan2::Rectangle_t<float>(0.0f, 0.0f, grid->getWidth(), grid->getHeight()));
    applyObjectControllers(description["controllers"]);
    placeInRoom(description["areaId"]);
    createCharacters(description);
    computeTargets(description);
    updateCloseDelay();
    layoutTargetMarks();
    m_dispatchTimer.setDuration(randomInt(kDispatchMinMs, kDispatchMaxMs));
    m_dispatchTimer.reset();
    // Queued before the shift starts, so the loader has the begin card's time for it.
    m_preload = std::make_unique<ShiftPreload>();
    m_preload->start(description["preload"].value());
    getLuaTable().callMethodField("onLevelInitialized");
    if (const std::shared_ptr<Event>& event = getEvent())
        event->getLuaTable().callMethodField("onInitialized");
    // After the script's initialisation, which tells a menu's level from a played shift.
    if (isGamePlayLevel())
        checkShiftRules(description);
    // A script that ended the level above has handed its record on already.
    if (!m_shiftRecord)
        return;
    iPlayerQueries* player = currentPlayer();
    m_shiftRecord->add(new Tovan2::PropertyValue("level", getLevelId()));
    m_shiftRecord->add(new Tovan2::PropertyValue("Room", player ? player->getRoomId() : 0));
    m_shiftRecord->add(new Tovan2::PropertyValue("Shift", player ? player->getShiftId() : 0));
}

void CareLevel::applyObjectControllers(const Tovan2::LuaVar& controllers)
{
    if (!controllers.isTable())
        return;
    iPlayerQueries* player = currentPlayer();
    for (Tovan2::LuaTableIterator entry(controllers); !entry.atEnd(); ++entry)
    {
        auto controller = std::make_shared<ObjectController>();
        bool notBought = false;
        Tovan2::LuaVar objects = entry.value()["objects"];
        for (Tovan2::LuaTableIterator it(objects); !it.atEnd(); ++it)
        {
            const std::string name = it.value().toString();
            // The first object not bought takes every later one of the list with it.
            if (!notBought && upgrades().hasUpgrade(name) && player &&
                player->upgradeLevel(name, getLayoutId()) == 0)
                notBought = true;
            SpriteExt* object = Level::objects().findSpriteExt(name);
            if (!object)
                continue;
            if (notBought)
                object->setObsolete(true);
            else if (auto* member = dynamic_cast<Object*>(object))
                member->setController(controller);
        }
    }
}

void CareLevel::placeInRoom(const Tovan2::LuaVar& areaId)
{
    if (!areaId.isNumber())
        return;
    m_currentRoom = dynamic_cast<Room*>(getAreaById(Tovan2::truncateToInt(areaId.toNumber())));
    Room* room = m_currentRoom.peek();
    if (!room)
        return;
    room->fadeVisibility(true);
    if (View* view = getView())
    {
        const Tovan2::Point_t<float> position = Target::ofArea(room).getPosition();
        view->setCenter(position.x, position.y);
    }
}

void CareLevel::createCharacters(const Tovan2::LuaVar& description)
{
    Tovan2::LuaVar& table = getLuaTable();
    Tovan2::LuaVar create = table["createCharacter"];
    if (!create.isFunction())
        return;
    // The script may build the characters its own way: a level class is refused before it runs.
    auto usable = [](const Tovan2::LuaVar& characterDesc, const char* key)
    {
        if (!characterDesc.isTable())
            return false;
        if (!describesLevel(characterDesc))
            return true;
        Tovan2::logPrintf("CareLevel: \"%s\" names a level class; a level is no character, so none is made\n",
                          key);
        return false;
    };
    Tovan2::LuaVar heroDesc = description["heroDesc"];
    if (usable(heroDesc, "heroDesc"))
        if (auto* hero = dynamic_cast<Character*>(create.callFirst(table, heroDesc).toInterface()))
            setHero(hero);
    Tovan2::LuaVar residentDesc = description["residentDesc"];
    if (usable(residentDesc, "residentDesc"))
        if (auto* resident =
                dynamic_cast<CareCharacter*>(create.callFirst(table, residentDesc).toInterface()))
            setResident(resident);
}

// ---- the shift's start ----

void CareLevel::startGame(const Tovan2::LuaVar& shiftDescription)
{
    Tovan2::LuaVar& table = getLuaTable();
    Tovan2::LuaVar createAnimation = table["createPreShiftAnimation"];
    Tovan2::LuaVar made = createAnimation.isFunction() ? createAnimation.callFirst(table) : Tovan2::LuaVar();
    std::shared_ptr<TasksAnimation> animation =
        std::dynamic_pointer_cast<TasksAnimation>(Tovan2::Modifier::fromLuaValue(made));
    m_preShiftAnimation = animation;
    if (animation && m_autoStartShift)
    {
        m_autoStartShift = false;
        Tovan2::WeakRef<CareLevel> self(this);
        animation->atEnd(Tovan2::createModifierFunction(
            [self]()
            {
                if (CareLevel* level = self.peek())
                    level->shiftStart();
            },
            nullptr));
    }
    values().applyUpgrades(shiftDescription);
    if (m_autoStartShift)
        shiftStart();
    if (animation)
        for (int pass = 0; pass < kPreShiftSettlePasses; ++pass)
            animation->tickChildren(0, 0);
    stopAmbientLoop(true);
    if (shiftDescription.isTable())
    {
        shiftDescription.readBool("dispatchEnabled", m_dispatchEnabled);
        double panning = m_ambientPanning;
        if (Tovan2::LuaVar value = shiftDescription["ambientPanning"]; value.isNumber())
            panning = value.toNumber();
        m_ambientPanning = static_cast<float>(panning);
    }
    startAmbientLoop();
}

void CareLevel::startAmbientLoop()
{
    Tovan2::LuaVar loop = getLuaTable()["ambientLoop"];
    const std::string name = loop.isString()
                                 ? loop.toString()
                                 : "SND_HOSPITAL_LOOP" + std::to_string(1 + randomInt(0, 30000) / 10000);
    if (name.empty())
        return;
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = engine ? engine->getResources() : nullptr;
    std::shared_ptr<Tovan2::Sound> sound = resources ? resources->getContentAs<Tovan2::Sound>(name) : nullptr;
    if (!sound)
        Tovan2::logPrintf("CareLevel: no ambient sound \"%s\"; the ward stays quiet\n", name.c_str());
    m_ambientSound = Tovan2::SmartPtr<Tovan2::SoundNode>(new Tovan2::SoundNode(sound));
    addChild(m_ambientSound.get());
    m_ambientSound->play(0.0f, m_ambientPanning, 1.0f, true);
    if (std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup(""))
    {
        auto fadeIn = std::make_shared<Tovan2::ModifierSoundVolume>(kAmbientFadeMs, 1.0f, false, false);
        fadeIn->setClient(m_ambientSound.get());
        group->add(fadeIn);
    }
}

void CareLevel::stopAmbientLoop(bool fade)
{
    Tovan2::SmartPtr<Tovan2::SoundNode> sound = std::move(m_ambientSound);
    m_ambientSound = nullptr;
    if (!sound)
        return;
    std::shared_ptr<Tovan2::ModifierGroup> group =
        fade ? Tovan2::Scene::addCurrentSceneAnimationGroup("") : nullptr;
    if (!group)
    {
        sound->setObsolete(true);
        return;
    }
    auto fadeOut = std::make_shared<Tovan2::ModifierSoundVolume>(kAmbientFadeMs, 0.0f, true, false);
    fadeOut->setClient(sound.get());
    group->add(fadeOut);
    fadeOut->atEnd(Tovan2::makeObsoleteModifier(sound.get()));
}

void CareLevel::shiftStart()
{
    if (m_shiftState == STARTING)
        return;
    setMenuButtonEnabled(true);
    m_shiftState = STARTING;
    m_timeUp = false;
    getLuaTable().callMethodField("onShiftStartBegin");
}

void CareLevel::onShiftStartBegin()
{
    if (Tovan2::Scene* scene = currentScene())
    {
        removeShiftCards(scene);
        if (Tovan2::Dialog* card = scene->getDialog(kShiftBeginDialog))
            showInScene(scene, card);
        else
            Tovan2::logPrintf("CareLevel: no dialog \"%s\"; the shift begins without its card\n",
                              kShiftBeginDialog);
    }
    introduceFurniture();
}

void CareLevel::shiftStartEnd()
{
    m_shiftState = RUNNING;
    getLuaTable().callMethodField("onShiftStartEnd");
    if (const std::shared_ptr<Event>& event = getEvent())
        if (event->getLuaTable()["onShiftStart"].value().isFunction())
            event->getLuaTable().callMethodField("onShiftStart");
}

// ---- the shift's end ----

void CareLevel::shiftPendingFinish()
{
    m_shiftState = PENDING_FINISH;
    getLuaTable().callMethodField("onShiftPendingFinish");
    if (const std::shared_ptr<Event>& event = getEvent())
        event->getLuaTable().callMethodField("onShiftPendingFinish");
}

void CareLevel::shiftFinish()
{
    m_shiftState = FINISHING;
    Tovan2::LuaVar& table = getLuaTable();
    // The script's post-shift animation leads to the results; a level without one goes there now,
    // after the event has heard of the finish as it would have before the animation's end.
    const bool animated = table["createPostShiftAnimation"].value().isFunction();
    if (animated)
        table.callMethodField("createPostShiftAnimation");
    if (const std::shared_ptr<Event>& event = getEvent())
        event->getLuaTable().callMethodField("onShiftFinish");
    if (!animated)
        table.callMethodField("onShiftFinish");
}

void CareLevel::onShiftFinish()
{
    // A level holds one shift: its results, record and save are written once, however often the
    // finish is reached again (a second finish, a script, a second time-up).
    if (m_resultsWritten)
    {
        Tovan2::logPrintf("CareLevel: the shift's results are written already\n");
        return;
    }
    m_resultsWritten = true;
    Tovan2::Scene* scene = currentScene();
    removeShiftCards(scene);
    stopAmbientLoop(true);
    const int mastered = countMasteredMiniGames();
    CarePlayer* player = CarePlayer::getCurrent();
    if (CareTrophyManager* trophies = player ? player->getTrophyManager() : nullptr)
    {
        trophies->checkShiftValueTrophy(mastered);
        trophies->checkCompletionTrophy();
    }
    recordShiftEnd();
    setMenuButtonEnabled(false);
    Tovan2::Dialog* card = scene ? scene->getDialog(kShiftEndDialog) : nullptr;
    writeResults(card);
    if (card)
        showInScene(scene, card);
    else
        Tovan2::logPrintf("CareLevel: no dialog \"%s\"; the results are not shown\n", kShiftEndDialog);
}

void CareLevel::onShiftFinishEnd()
{
    m_shiftState = FINISHED;
}

// ---- after the results ----

void CareLevel::showUnlockOrContinue()
{
    if (m_continueAsked)
    {
        Tovan2::logPrintf("CareLevel: the level goes on already\n");
        return;
    }
    m_continueAsked = true;
    iPlayerQueries* player = currentPlayer();
    int room = player ? player->getRoomId() : 1;
    int shift = (player ? player->getShiftId() : 0) + 1;
    if (shift > kLastShift)
    {
        ++room;
        shift = 1;
    }
    if (room > kLastRoom)
    {
        onLevelEndContinue();
        return;
    }
    const int code = shift + 10 * room;
    std::string key;
    Tovan2::LuaVar entry;
    Tovan2::LuaVar introductions = getLuaTable()["introductions"];
    for (Tovan2::LuaTableIterator it(introductions); !it.atEnd(); ++it)
    {
        int levelId = 0;
        if (it.value().isTable() && it.value().readInt("levelId", levelId) && levelId == code)
        {
            key = it.key().toString();
            entry = it.value();
            break;
        }
    }
    CarePlayer* profile = CarePlayer::getCurrent();
    if (!entry.isTable() || !profile || profile->getSeenUnlockDialog().count(key) != 0 ||
        !showUnlockNotice(entry))
    {
        onLevelEndContinue();
        return;
    }
    profile->getSeenUnlockDialog().insert(key);
}

bool CareLevel::showUnlockNotice(const Tovan2::LuaVar& introduction)
{
    Tovan2::Scene* scene = currentScene();
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = engine ? engine->getObjectFactory() : nullptr;
    Tovan2::LuaState* host = getLuaTable().getHost();
    if (!scene || !factory || !host)
        return false;
    Tovan2::LuaVar description = host->getGlobals()["dialogs"].value()[kUnlockDialog].value();
    if (!description.isTable())
    {
        Tovan2::logPrintf("CareLevel: no dialog \"%s\" is described; nothing is announced\n", kUnlockDialog);
        return false;
    }
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(description);
    auto* dialog = dynamic_cast<Tovan2::Dialog*>(made.get());
    auto* notice = dynamic_cast<iUnlockNotice*>(made.get());
    if (!dialog || !notice)
    {
        Tovan2::logPrintf("CareLevel: the dialog \"%s\" is no unlock notice; nothing is announced\n",
                          kUnlockDialog);
        return false;
    }
    notice->setUnlock(introduction);
    if (dialog->getName().empty())
        dialog->setName(kUnlockDialog);
    scene->keepDialog(dialog);
    showInScene(scene, dialog);
    return true;
}

void CareLevel::onLevelEndContinue()
{
    if (m_continued)
    {
        Tovan2::logPrintf("CareLevel: the level goes on already\n");
        return;
    }
    m_continued = true;
    // The record takes the elapsed time as it is submitted.
    submitShiftRecord();
    iPlayerQueries* player = currentPlayer();
    if (isGamePlayLevel() && player && player->getShiftId() < kLastShift)
    {
        exitLevel();
        return;
    }
    if (Tovan2::Scene* scene = currentScene())
        scene->onCommand("next_level", this);
}

void CareLevel::enterShop(Tovan2::GameNode* dialog, int room, int shift)
{
    if (CarePlayer* player = CarePlayer::getCurrent())
        player->setShiftIdAndFile(room, shift);
    if (Tovan2::SceneManager* scenes = Tovan2::getSceneContext().getSceneManager())
    {
        if (Tovan2::Scene* game = scenes->createScene("game", ""))
        {
            game->getLuaTable()["directlyToShop"] = true;
            game->getLuaTable()["returnToSelection"] = true;
            scenes->setNextScene(game);
        }
        else
        {
            Tovan2::logPrintf("CareLevel: no scene \"game\" to open the shop in\n");
        }
    }
    m_autoStartShift = false;
    if (auto* shown = dynamic_cast<Tovan2::Dialog*>(dialog))
        hideLeavingCard(shown);
    else if (dialog)
        Tovan2::logPrintf("CareLevel: \"%s\" is no dialog; nothing is hidden on the way to the shop\n",
                          dialog->getName().c_str());
}

void CareLevel::exitLevel()
{
    if (m_exiting)
        return;
    incPausedForMinigame();
    m_exiting = true;
    setWardLayersSuspended(true);
    for (int index : {GAME_LAYER, GUI_LAYER, DRAG_LAYER, SYSTEM_LAYER, BALLOON_LAYER})
        if (Layer* layer = layers().getLayer(index))
            layer->setVisible(false);
    // The shift indicator lives in the scene, not in the display's layer: else it stays over the shop.
    if (Tovan2::Label* indicator = m_shiftIndicator.peek())
        indicator->setVisible(false);
    Layer* shopLayer = layers().getLayer(SHOP_LAYER);
    if (shopLayer)
    {
        shopLayer->setVisible(true);
        shopLayer->setSuspended(false);
    }
    iShopBuilder* builder = Tovan2::findService<iShopBuilder>();
    m_shopLevel = builder ? builder->buildShop(getLuaTable()) : nullptr;
    if (!m_shopLevel)
    {
        Tovan2::logPrintf("CareLevel: no shop could be built; the ward is left without one\n");
        return;
    }
    Tovan2::Scene* scene = currentScene();
    if (auto* shop = dynamic_cast<iShopScreen*>(m_shopLevel.get()))
        if (scene && scene->getLuaTable()["returnToSelection"].value().toBool())
            shop->setDoneCommand("map");
    if (shopLayer)
        shopLayer->addChild(m_shopLevel.get());
}

// ---- the frame ----

void CareLevel::tick(int ms)
{
    Level::tick(ms);
    updateScoreBar();
    updateClock();
    updateTargetArrows();
    if (m_doorSoundTimer.isRunning() && m_doorSoundTimer.getDuration() >= 0)
        m_doorSoundTimer.update(ms);
    if (isGamePlayLevel())
    {
        updateShiftEnd(ms);
        updateDispatch(ms);
    }
    updateSkipButton();
    handleDroolingPatients();
    if (m_preload)
        m_preload->tick();
    if (isMiniGameOpen())
        muteCharacters();
}

void CareLevel::updateShiftEnd(int ms)
{
    if (m_shiftState == RUNNING && !m_timeUp)
    {
        if (clock().hasRunOut())
            m_timeUp = true;
        return;
    }
    if (!(m_shiftState == RUNNING && m_timeUp) && m_shiftState != PENDING_FINISH)
        return;
    // Every heart in flight has landed, and the bar has stood still for its time.
    if (heartScore().getScore().getShown() != heartScore().getScore().getTarget())
        return;
    Timer& settle = heartScore().getChangeTimer();
    if (settle.getDuration() < 0 || settle.getTime() < settle.getDuration())
    {
        settle.update(ms);
        return;
    }
    if (!hasPatientBelow(layers().getGameLayer(), false))
        shiftFinish();
    else if (m_shiftState == RUNNING && !hasPatientBelow(layers().getGameLayer(), true))
        shiftPendingFinish();
}

void CareLevel::updateDispatch(int ms)
{
    if (!m_dispatchEnabled || m_shiftState != RUNNING || story().isInStoryMode())
        return;
    if (!m_dispatchTimer.update(ms))
        return;
    m_dispatchTimer.setDuration(randomInt(kDispatchMinMs, kDispatchMaxMs));
    m_dispatchTimer.reset();
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    const float pitch = random ? random->nextFloat(0.9f, 1.2f) : 1.0f;
    const std::string name = "SND_DISPATCH" + std::to_string(1 + randomInt(0, 30000) / 10000) + ":sound";
    Tovan2::playSoundById(name, 1.0f, -m_ambientPanning, pitch);
}

void CareLevel::updateSkipButton()
{
    if (!m_skipButton)
        return;
    TaskSystem* tasks = getTaskSystem();
    const bool skippable =
        story().isInStoryMode() && story().isSkipStoryAllowed() && tasks && tasks->hasTimedOutAnimation();
    if (skippable && !m_skipButton->isEnabled())
        showSkip();
    else if (!skippable && m_skipButton->isEnabled())
        hideSkip();
}

// ---- state queries and input ----

bool CareLevel::isShiftActive()
{
    if (story().isInStoryMode())
        return false;
    return m_shiftState == RUNNING || m_shiftState == PENDING_FINISH || m_shiftState == SPECIAL || m_timeUp;
}

bool CareLevel::needsToAddLevelTime()
{
    // A suspended level (paused, or left for the shop) keeps its clock too.
    return isShiftActive() && !isMiniGameOpen() && m_shiftState != SPECIAL && m_addLevelTime &&
           !isSuspended();
}

bool CareLevel::isInputEnabled()
{
    if (!getHero() || !isShiftActive() || isMiniGameOpen() || story().isInStoryMode())
        return false;
    Tovan2::Scene* scene = currentScene();
    if (!scene)
        return true;
    for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
        if (dialog && !dialog->isObsolete() && dialog->getName() != kHintDialog)
            return false;
    return true;
}

void CareLevel::onPaused()
{
    muteCharacters();
}

void CareLevel::muteCharacters()
{
    forEachCareCharacter(layers().getGameLayer(),
                         [](CareCharacter& character)
                         {
                             if (Tovan2::SoundNode* sound = character.getWalkSoundNode())
                                 sound->setVolume(0.0f);
                         });
}

bool CareLevel::onMouseRightDown(const Tovan2::MouseMessageData* /*data*/)
{
    m_rightButtonDown = true;
    return false;
}

bool CareLevel::onMouseRightUp(const Tovan2::MouseMessageData* /*data*/)
{
    const bool cancel = m_rightButtonDown && !story().isInStoryMode();
    m_rightButtonDown = false;
    if (!cancel)
        return false;
    cancelSelectedObject();
    // Lua runs below and may remove the hero or change its tasks: it is followed by reference.
    ActorRef hero(dynamic_cast<Character*>(getHero()));
    if (hero.get())
    {
        if (TaskSystem* tasks = getTaskSystem())
            tasks->cancelTasksOf(hero.get(), true);
        if (auto* walker = dynamic_cast<Character*>(hero.get()))
        {
            walker->playIdle(0);
            walker->setDirection(1);
            walker->dropWalkSound();
        }
    }
    getLuaTable().callMethodField("onCancelChain");
    Actor* alive = hero.get();
    if (!alive)
        return false;
    const std::vector<std::weak_ptr<Task>> held = alive->getTasks();
    for (const std::weak_ptr<Task>& entry : held)
    {
        if (!hero.get())
            break;
        auto work = std::dynamic_pointer_cast<WorkTask>(entry.lock());
        Object* object = work ? work->getTargetObject() : nullptr;
        if (!object)
            continue;
        Tovan2::SmartPtr<Object> keep(object);
        if (object->getLuaTable()["onCancelChain"].value().isFunction())
            object->getLuaTable().callMethodField("onCancelChain", work->getLuaTable());
    }
    return false;
}

void CareLevel::setMenuButtonEnabled(bool enabled)
{
    if (Tovan2::Button* button = m_menuButton.peek())
        button->setEnabled(enabled);
}
