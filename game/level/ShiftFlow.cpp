// The shift's course: its start, its end, the results and what follows them.
#include "game/level/ShiftFlow.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/CareLevel.h"
#include "game/level/ShiftWaits.h"
#include "game/level/WardSounds.h"
#include "game/progress/PlayerQueries.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/context/ShellServices.h"
#include "game/world/events/Event.h"
#include "game/world/tasks/TasksAnimation.h"

#include <string>

namespace
{

// Enough zero-length passes to apply every instant first step of a pre-shift animation.
constexpr int kPreShiftSettlePasses = 100;
constexpr int kLastRoom = 5;
constexpr int kLastShift = 5;
constexpr const char* kShiftBeginDialog = "DIALOG_SHIFTBEGIN";
constexpr const char* kShiftEndDialog = "DIALOG_SHIFTEND";
constexpr const char* kUnlockDialog = "DIALOG_UNLOCKED";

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

// Every open dialog of a script leaves the current scene: the results card never opens over one,
// deaf under it or taking its clicks. The player's own screens stay. The list is copied first.
void closeScriptDialogs(Tovan2::Scene* scene)
{
    if (!scene)
        return;
    const std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> open = scene->getDialogs();
    for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : open)
        if (dialog && shiftwaits::isOpen(dialog.get()) && !dialog->isPlayersOwn())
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
    if (Tovan2::Scene* scene = Tovan2::currentScene())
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
    // The course's cards are the game's own screens: the player's wait, out of the scripts' reach.
    dialog->markPlayersOwn();
    scene->addChild(dialog);
    dialog->show();
}

} // namespace

ShiftFlow::ShiftFlow(CareLevel& level) : m_level(level), m_shiftState(CareLevel::NOT_STARTED) {}

ShiftFlow::~ShiftFlow() = default;

void ShiftFlow::startGame(const Tovan2::LuaVar& shiftDescription)
{
    m_gameStarted = true;
    Tovan2::LuaVar& table = m_level.getLuaTable();
    Tovan2::LuaVar createAnimation = table["createPreShiftAnimation"];
    Tovan2::LuaVar made = createAnimation.isFunction() ? createAnimation.callFirst(table) : Tovan2::LuaVar();
    std::shared_ptr<TasksAnimation> animation =
        std::dynamic_pointer_cast<TasksAnimation>(Tovan2::Modifier::fromLuaValue(made));
    m_preShiftAnimation = animation;
    if (animation && m_autoStartShift)
    {
        m_autoStartShift = false;
        Tovan2::WeakRef<CareLevel> self(&m_level);
        animation->atEnd(Tovan2::createModifierFunction(
            [self]()
            {
                if (CareLevel* level = self.peek())
                    level->flow().shiftStart();
            },
            nullptr));
    }
    m_level.values().applyUpgrades(shiftDescription);
    if (m_autoStartShift)
        shiftStart();
    if (animation)
        for (int pass = 0; pass < kPreShiftSettlePasses; ++pass)
            animation->tickChildren(0, 0);
    m_level.sounds().startShift(shiftDescription);
}

void ShiftFlow::shiftStart()
{
    if (m_shiftState == CareLevel::STARTING)
        return;
    // The course goes one way: a shift under way never starts again.
    if (hasShiftFinished() || m_resultsWritten)
    {
        Tovan2::logFault("CareLevel: shiftStart while the shift finishes or has finished; refused\n");
        return;
    }
    if (m_shiftState == CareLevel::RUNNING || m_shiftState == CareLevel::PENDING_FINISH)
    {
        Tovan2::logFault("CareLevel: shiftStart while the shift is under way; refused\n");
        return;
    }
    m_level.hud().setMenuButtonEnabled(true);
    m_shiftState = CareLevel::STARTING;
    m_timeUp = false;
    m_level.getLuaTable().callMethodField("onShiftStartBegin");
}

void ShiftFlow::onShiftStartBegin()
{
    // The course's cards are the game's own: no script's bound refuses what they make.
    Tovan2::LuaMadeBounds::GameOwn own(Tovan2::engineLuaState());
    if (Tovan2::Scene* scene = Tovan2::currentScene())
    {
        removeShiftCards(scene);
        if (Tovan2::Dialog* card = scene->getDialog(kShiftBeginDialog))
            showInScene(scene, card);
        else
            Tovan2::logFault("CareLevel: no dialog \"%s\"; the shift begins without its card\n",
                             kShiftBeginDialog);
    }
    m_level.introduceFurniture();
}

void ShiftFlow::shiftStartEnd()
{
    if (hasShiftFinished() || m_resultsWritten)
    {
        Tovan2::logFault("CareLevel: shiftStartEnd while the shift finishes or has finished; refused\n");
        return;
    }
    // Its time up, a shift never runs again.
    if (m_shiftState == CareLevel::PENDING_FINISH)
    {
        Tovan2::logFault("CareLevel: shiftStartEnd while the ward empties for the end; refused\n");
        return;
    }
    m_shiftState = CareLevel::RUNNING;
    m_level.getLuaTable().callMethodField("onShiftStartEnd");
    if (const std::shared_ptr<Event>& event = m_level.presentation().getEvent())
        if (event->getLuaTable()["onShiftStart"].value().isFunction())
            event->getLuaTable().callMethodField("onShiftStart");
}

void ShiftFlow::shiftPendingFinish()
{
    if (hasShiftFinished() || m_resultsWritten)
    {
        Tovan2::logFault("CareLevel: shiftPendingFinish while the shift finishes or has finished; refused\n");
        return;
    }
    m_shiftState = CareLevel::PENDING_FINISH;
    m_level.getLuaTable().callMethodField("onShiftPendingFinish");
    if (const std::shared_ptr<Event>& event = m_level.presentation().getEvent())
        event->getLuaTable().callMethodField("onShiftPendingFinish");
}

void ShiftFlow::shiftFinish()
{
    if (hasShiftFinished() || m_resultsWritten)
    {
        Tovan2::logFault("CareLevel: a finish of a shift that finishes or has finished already; refused\n");
        return;
    }
    // The player's minigame is never cut short: the shift finishes by its own rules once it is over.
    if (m_level.isMiniGameOpen())
    {
        Tovan2::logFault("CareLevel: a finish while a minigame is open; refused\n");
        return;
    }
    m_shiftState = CareLevel::FINISHING;
    m_level.patients().sendHomeAtFinish();
    Tovan2::LuaVar& table = m_level.getLuaTable();
    // The script's post-shift animation leads to the results; a level without one goes there now,
    // after the event has heard of the finish as it would have before the animation's end.
    const bool animated = table["createPostShiftAnimation"].value().isFunction();
    if (animated)
        table.callMethodField("createPostShiftAnimation");
    if (const std::shared_ptr<Event>& event = m_level.presentation().getEvent())
        event->getLuaTable().callMethodField("onShiftFinish");
    if (!animated)
        table.callMethodField("onShiftFinish");
}

void ShiftFlow::onShiftFinish()
{
    // A level holds one shift: its results, record and save are written once, however often the
    // finish is reached again (a second finish, a script, a second time-up).
    if (m_resultsWritten)
    {
        Tovan2::logPrintf("CareLevel: the shift's results are written already\n");
        return;
    }
    m_resultsWritten = true;
    Tovan2::LuaMadeBounds::GameOwn own(Tovan2::engineLuaState());
    Tovan2::Scene* scene = Tovan2::currentScene();
    removeShiftCards(scene);
    closeScriptDialogs(scene);
    m_level.sounds().stopAmbientLoop(true);
    const int mastered = m_level.countMasteredMiniGames();
    CarePlayer* player = CarePlayer::getCurrent();
    if (CareTrophyManager* trophies = player ? player->getTrophyManager() : nullptr)
    {
        trophies->checkShiftValueTrophy(mastered);
        trophies->checkCompletionTrophy();
    }
    m_level.record().recordShiftEnd();
    m_level.hud().setMenuButtonEnabled(false);
    Tovan2::Dialog* card = scene ? scene->getDialog(kShiftEndDialog) : nullptr;
    m_level.writeResults(card);
    if (card)
    {
        showInScene(scene, card);
        return;
    }
    // Nothing the player could click would follow: the results are saved, the game goes on.
    Tovan2::logFault("CareLevel: no dialog \"%s\"; the results are saved but not shown, and the game goes "
                     "back to the room selection\n",
                     kShiftEndDialog);
    m_shiftState = CareLevel::FINISHED;
    leaveToSelection();
}

void ShiftFlow::leaveToSelection()
{
    if (Tovan2::Scene* scene = Tovan2::currentScene())
        scene->onCommand("map", &m_level);
}

void ShiftFlow::onShiftFinishEnd()
{
    if (!hasShiftFinished())
    {
        Tovan2::logFault("CareLevel: onShiftFinishEnd before the shift finishes; refused\n");
        return;
    }
    m_shiftState = CareLevel::FINISHED;
}

void ShiftFlow::finishStalled()
{
    m_shiftState = CareLevel::FINISHING;
    onShiftFinish();
}

void ShiftFlow::showUnlockOrContinue()
{
    if (m_continueAsked)
    {
        Tovan2::logPrintf("CareLevel: the level goes on already\n");
        return;
    }
    m_continueAsked = true;
    iPlayerQueries* player = findCurrentPlayer();
    int room = player ? player->getRoomId() : 1;
    int shift = (player ? player->getShiftId() : 0) + 1;
    if (shift > kLastShift)
    {
        ++room;
        shift = 1;
    }
    if (room > kLastRoom)
    {
        m_level.onLevelEndContinue();
        return;
    }
    const int code = shift + 10 * room;
    std::string key;
    Tovan2::LuaVar entry;
    Tovan2::LuaVar introductions = m_level.getLuaTable()["introductions"];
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
        m_level.onLevelEndContinue();
        return;
    }
    profile->getSeenUnlockDialog().insert(key);
}

bool ShiftFlow::showUnlockNotice(const Tovan2::LuaVar& introduction)
{
    Tovan2::LuaMadeBounds::GameOwn own(Tovan2::engineLuaState());
    Tovan2::Scene* scene = Tovan2::currentScene();
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = engine ? engine->getObjectFactory() : nullptr;
    if (!scene || !factory)
        return false;
    const Tovan2::LuaVar description = Tovan2::Scene::dialogDescription(kUnlockDialog);
    if (!description.isTable())
    {
        Tovan2::logFault("CareLevel: no dialog \"%s\" is described; nothing is announced\n", kUnlockDialog);
        return false;
    }
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(description);
    auto* dialog = dynamic_cast<Tovan2::Dialog*>(made.get());
    auto* notice = dynamic_cast<iUnlockNotice*>(made.get());
    if (!dialog || !notice)
    {
        Tovan2::logFault("CareLevel: the dialog \"%s\" is no unlock notice; nothing is announced\n",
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

void ShiftFlow::levelEndContinue()
{
    if (m_continued)
    {
        Tovan2::logPrintf("CareLevel: the level goes on already\n");
        return;
    }
    m_continued = true;
    // The record takes the elapsed time as it is submitted.
    m_level.record().submit();
    iPlayerQueries* player = findCurrentPlayer();
    if (m_level.isGamePlayLevel() && player && player->getShiftId() < kLastShift)
    {
        exitLevel();
        return;
    }
    if (Tovan2::Scene* scene = Tovan2::currentScene())
        scene->onCommand("next_level", &m_level);
}

void ShiftFlow::enterShop(Tovan2::GameNode* dialog, int room, int shift)
{
    // An open minigame holds the ward's pause until it ends: the shop would open with the ward
    // still held, and the minigame would end in a scene that is gone. The call is refused, and
    // nothing remembers it: the caller asks again once the minigame has ended.
    if (m_level.isMiniGameOpen())
    {
        Tovan2::logFault("CareLevel: enterShop while a minigame is open; the shop does not open (ask again "
                         "once the minigame has ended)\n");
        return;
    }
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
            Tovan2::logFault("CareLevel: no scene \"game\" to open the shop in\n");
        }
    }
    m_autoStartShift = false;
    if (auto* shown = dynamic_cast<Tovan2::Dialog*>(dialog))
        hideLeavingCard(shown);
    else if (dialog)
        Tovan2::logFault("CareLevel: \"%s\" is no dialog; nothing is hidden on the way to the shop\n",
                         Tovan2::logName(dialog->getName()).c_str());
}

void ShiftFlow::exitLevel()
{
    if (m_exiting)
        return;
    m_level.incPausedForMinigame();
    m_exiting = true;
    m_level.setWardLayersSuspended(true);
    for (int index :
         {Level::GAME_LAYER, Level::GUI_LAYER, Level::DRAG_LAYER, Level::SYSTEM_LAYER, Level::BALLOON_LAYER})
        if (Layer* layer = m_level.layers().getLayer(index))
            layer->setVisible(false);
    // The shift indicator lives in the scene, not in the display's layer: else it stays over the shop.
    m_level.hud().hideShiftIndicator();
    Layer* shopLayer = m_level.layers().getLayer(Level::SHOP_LAYER);
    if (shopLayer)
    {
        shopLayer->setVisible(true);
        shopLayer->setSuspended(false);
    }
    iShopBuilder* builder = Tovan2::findService<iShopBuilder>();
    m_shopLevel = builder ? builder->buildShop(m_level.getLuaTable()) : nullptr;
    if (!m_shopLevel)
    {
        Tovan2::logFault("CareLevel: no shop could be built; the ward is left without one\n");
        return;
    }
    Tovan2::Scene* scene = Tovan2::currentScene();
    if (auto* shop = dynamic_cast<iShopScreen*>(m_shopLevel.get()))
        if (scene && scene->getLuaTable()["returnToSelection"].value().toBool())
            shop->setDoneCommand("map");
    if (shopLayer)
        shopLayer->addChild(m_shopLevel.get());
}

void ShiftFlow::endUnplayable()
{
    m_shiftState = CareLevel::FINISHED;
    m_level.hud().setMenuButtonEnabled(false);
    removeShiftCards(Tovan2::currentScene());
    leaveToSelection();
}

bool ShiftFlow::passDeadlines(int ms)
{
    if (m_shiftState != m_waitedState)
    {
        m_waitedState = m_shiftState;
        m_waitedMs = 0;
    }
    m_waitedMs += ms;
    // A played shift only: its timeline brings patients. A ward left for its shop starts nothing.
    const bool played = m_level.triggers().getTriggerSystem() != nullptr;
    if (m_shiftState == CareLevel::NOT_STARTED && played && !m_gameStarted && !m_exiting &&
        m_waitedMs >= FIRST_FRAMES_MS)
    {
        Tovan2::logFault(
            "CareLevel: the level's \"onLevelInitialized\" has not started the game in %d s; the "
            "shift cannot begin and the game goes back to the room selection\n",
            m_waitedMs / 1000);
        endUnplayable();
        return true;
    }
    if (m_shiftState == CareLevel::STARTING && m_waitedMs >= STARTING_MS)
    {
        Tovan2::logFault("CareLevel: the shift has been starting for %d s (its start card or "
                         "\"onShiftStartBegin\" never ended it); it runs now\n",
                         m_waitedMs / 1000);
        removeShiftCards(Tovan2::currentScene());
        shiftStartEnd();
        return true;
    }
    if (m_shiftState == CareLevel::FINISHING && !m_resultsWritten && m_waitedMs >= FINISHING_MS &&
        !m_level.isMiniGameOpen())
    {
        Tovan2::logFault(
            "CareLevel: the shift has been finishing for %d s without its results (its post-shift "
            "animation or \"onShiftFinish\" never brought them); the results card comes now\n",
            m_waitedMs / 1000);
        onShiftFinish();
        return true;
    }
    return false;
}

bool ShiftFlow::heartBarSettled(int ms)
{
    if (m_barWaitOver)
        return true;
    LevelHeartScore& hearts = m_level.heartScore();
    Timer& settle = hearts.getChangeTimer();
    const bool landed = hearts.getScore().getShown() == hearts.getScore().getTarget();
    if (landed && settle.isExpired())
    {
        m_barUnsettledMs = 0;
        return true;
    }
    if (landed)
        settle.update(ms);
    m_barUnsettledMs += ms;
    if (m_barUnsettledMs < HEART_SETTLE_MS)
        return false;
    // Hearts that never land, or a change every frame, would hold the shift for good.
    Tovan2::logFault(
        "CareLevel: the heart bar has not settled in %d s; it shows its score of %d and the shift "
        "no longer waits on it\n",
        m_barUnsettledMs / 1000, hearts.getScore().getTarget());
    hearts.settle();
    m_barWaitOver = true;
    return true;
}

void ShiftFlow::update(int ms)
{
    if (passDeadlines(ms))
        return;
    if (m_shiftState == CareLevel::RUNNING && !m_timeUp)
    {
        if (m_level.clock().hasRunOut())
            m_timeUp = true;
        return;
    }
    if (!(m_shiftState == CareLevel::RUNNING && m_timeUp) && m_shiftState != CareLevel::PENDING_FINISH)
        return;
    // Every heart in flight has landed, and the bar has stood still for its time.
    if (!heartBarSettled(ms))
        return;
    // A minigame open (whoever opened it) is the player's: the shift waits for it.
    if (m_level.isMiniGameOpen())
        return;
    if (!m_level.patients().hasPatient(false))
        shiftFinish();
    else if (m_shiftState == CareLevel::RUNNING && !m_level.patients().hasPatient(true))
        shiftPendingFinish();
}

void ShiftFlow::setSpecialState()
{
    // A level is made special before its shift begins; once the course is under way it goes one way.
    if (m_shiftState != CareLevel::NOT_STARTED && m_shiftState != CareLevel::SPECIAL)
    {
        Tovan2::logFault("CareLevel: setSpecialState once the shift has begun; refused\n");
        return;
    }
    m_shiftState = CareLevel::SPECIAL;
}

bool ShiftFlow::isInTail() const
{
    const LevelClock& clock = m_level.clock();
    return m_shiftState == CareLevel::PENDING_FINISH ||
           (m_shiftState == CareLevel::RUNNING &&
            (m_timeUp || clock.getElapsedTime() >= static_cast<float>(clock.getLevelDuration())));
}

bool ShiftFlow::hasShiftFinished() const
{
    return m_shiftState == CareLevel::FINISHING || m_shiftState == CareLevel::FINISHED;
}
