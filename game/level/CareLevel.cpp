// The shift's level: its construction from the level description, the frame's update through its
// parts, the state queries, input and the display's hooks.
#include "game/level/CareLevel.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/media/sound/SoundNode.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Step.h"
#include "game/level/DescribedNode.h"
#include "game/level/ShiftPreload.h"
#include "game/level/View.h"
#include "game/progress/HintServices.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/areas/Room.h"
#include "game/world/characters/Character.h"
#include "game/world/events/Event.h"
#include "game/world/objects/Object.h"
#include "game/world/objects/ObjectController.h"
#include "game/world/target/Target.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/WorkTask.h"

#include <cmath>
#include <optional>
#include <string>

namespace
{

// The one dialog name that isInputEnabled lets stay open without blocking the player's input.
constexpr const char* kHintDialog = "DIALOG_HINT";

// Walks the tree below the node depth first, a character before its own children; the starting
// node is not visited. A null node does nothing, so a missing layer may be passed. The visitor
// must not take nodes out of the tree, because the next sibling is read only after it has run.
template <class Visit> void forEachCareCharacter(Tovan2::GameNode* node, const Visit& visit)
{
    if (!node)
        return;
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        // Skips the whole branch: characters below an obsolete node are not visited either.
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
{
    setLuaClass("CareLevel");
    m_record.beginSession();
}

// Submits and retires again what shutdown may already have closed, so that a level deleted without
// it does not leave its record open or its indicator standing.
CareLevel::~CareLevel()
{
    m_record.submit();
    m_hud.retireShiftIndicator();
    m_sounds.stopAmbientLoop(false);
}

void CareLevel::shutdown()
{
    // What is still queued gives way to the next scene's sections at once, not when the level
    // is finally deleted.
    m_preload.reset();
    m_record.submit();
    m_hud.retireShiftIndicator();
}

// The order matters: later steps look up what earlier ones made. Controllers need the objects, the
// room needs the areas and the view, and the script hooks near the end find a complete ward.
void CareLevel::set(const Tovan2::LuaVar& description)
{
    Level::set(description);
    tasks().createTaskSystem();
    presentation().createHighlightPulse();
    createStandardLayers();
    grid().createGrid(description["grid"]);
    addObjects(description["objects"]);
    createAreas(description["areas"]);
    presentation().createView(description["view"]);
    // The layers join the view in the order of this list; one that does not exist is skipped.
    if (View* view = presentation().getView())
        for (int index :
             {GAME_LAYER, AREA_LAYER, DRAG_LAYER, GRID_LAYER, FLOATER_LAYER, BALLOON_LAYER, SHOP_LAYER})
            if (Layer* layer = layers().getLayer(index))
                view->addNode(layer);
    if (Tovan2::Scene* scene = Tovan2::currentScene())
    {
        // The display is described by the scene's own table, not by the level description, so a
        // level without a current scene gets none here.
        Tovan2::LuaVar gui = scene->getLuaTable()["gui"];
        if (gui.isTable())
            createGui(gui);
    }
    // Hiding is the default: a description without "hideGUI" starts with the GUI layer invisible,
    // and only an explicit false leaves it as it is.
    bool hideGui = true;
    description.readBool("hideGUI", hideGui);
    if (hideGui && layers().getGuiLayer())
        layers().getGuiLayer()->setVisible(false);
    readTreatments(description["treatments"]);
    if (description["eventDesc"].value().isTable())
        presentation().createEvent(description["eventDesc"]);
    if (description["trigger"].value().isTable())
        triggers().createTriggerSystem(description["trigger"]);
    if (Grid* wardGrid = grid().getGrid())
        presentation().setBounds(
            Tovan2::Rectangle_t<float>(0.0f, 0.0f, wardGrid->getWidth(), wardGrid->getHeight()));
    applyObjectControllers(description["controllers"]);
    placeInRoom(description["areaId"]);
    createCharacters(description);
    computeTargets(description);
    updateCloseDelay();
    m_hud.layoutTargetMarks();
    m_sounds.scheduleDispatch();
    // Queued before the shift starts, so the loader has the begin card's time for it.
    m_preload = std::make_unique<ShiftPreload>();
    m_preload->start(description["preload"].value());
    getLuaTable().callMethodField("onLevelInitialized");
    if (const std::shared_ptr<Event>& event = presentation().getEvent())
        event->getLuaTable().callMethodField("onInitialized");
    // After the script's initialisation, which tells a menu's level from a played shift.
    if (isGamePlayLevel())
        checkShiftRules(description);
    // Comes after the scripts' initialisation, so the check sees the shift as the scripts have set
    // it up.
    m_shiftEnd.checkCanBegin();
    m_record.recordShiftStart();
}

void CareLevel::applyObjectControllers(const Tovan2::LuaVar& controllers)
{
    if (!controllers.isTable())
        return;
    iPlayerQueries* player = findCurrentPlayer();
    for (Tovan2::LuaTableIterator entry(controllers); !entry.atEnd(); ++entry)
    {
        // One controller is shared by all the objects of an entry, which is what makes them act as
        // a group. The next entry gets a new one.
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
    // An id that matches no room clears the current room, and the view stays where it was. An id
    // that is not a number does not get this far and leaves the room unchanged.
    m_currentRoom = dynamic_cast<Room*>(areas().getAreaById(Tovan2::truncateToInt(areaId.toNumber())));
    Room* room = m_currentRoom.peek();
    if (!room)
        return;
    room->fadeVisibility(true);
    if (View* view = presentation().getView())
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
        // A description that is not a table is simply absent and passes without a line; only a
        // level class is logged.
        if (!characterDesc.isTable())
            return false;
        if (!describesLevel(characterDesc))
            return true;
        Tovan2::logFault("CareLevel: \"%s\" names a level class; a level is no character, so none is made\n",
                         key);
        return false;
    };
    Tovan2::LuaVar heroDesc = description["heroDesc"];
    if (usable(heroDesc, "heroDesc"))
        if (auto* hero = dynamic_cast<Character*>(create.callFirst(table, heroDesc).toInterface()))
            tasks().setHero(hero);
    Tovan2::LuaVar residentDesc = description["residentDesc"];
    if (usable(residentDesc, "residentDesc"))
        if (auto* resident =
                dynamic_cast<CareCharacter*>(create.callFirst(table, residentDesc).toInterface()))
            setResident(resident);
}

// ---- the frame ----

void CareLevel::tick(int ms)
{
    // Tells the referee that the level's own frame ran. checkOwnFrame reads and clears the mark,
    // and its absence shows that "onTick" left this method out.
    m_ownFrameRan = true;
    tickOwnFrame(ms);
    m_sounds.updateDoorTimer(ms);
    if (isGamePlayLevel())
        m_sounds.updateDispatch(ms);
    m_hud.updateSkipButton();
    handleDroolingPatients();
    if (m_preload)
        m_preload->tick();
    // Repeated every frame and not done once at the opening, so a walk sound that starts while the
    // minigame is open is silenced too.
    if (isMiniGameOpen())
        muteCharacters();
}

bool CareLevel::isRunByTheTree() const
{
    if (!getParent())
        return false;
    // The walk starts at the level itself and goes up to the root: one suspended or obsolete
    // ancestor is enough to stop the level.
    for (const Tovan2::GameNode* node = this; node; node = node->getParent())
        if (node->isSuspended() || node->isObsolete())
            return false;
    return true;
}

void CareLevel::refereeFrame(int ms)
{
    if (isObsolete())
        return;
    // A hold is what suspends the level: its ledger runs whether the level runs or not.
    m_holds.frame(ms);
    m_progress.frame(ms);
    // Asked only after the holds and the progress rules had their turn, since these may suspend or
    // release the level in this very frame.
    const bool running = isRunByTheTree();
    checkOwnFrame(ms, running);
    if (!running)
    {
        // The tail is judged whether the level runs or not: a stop never keeps it from its end.
        m_shiftEnd.update(ms);
        return;
    }
    // The clock moves before anything that reads it, so the display, the shift's course and its
    // end all judge the same moment.
    runClock(ms);
    // The clock, the hearts and the target arrows show the frame's own clock and score, whatever the
    // level's "onTick" does.
    m_hud.updateScoreBar();
    m_hud.updateClock();
    m_hud.updateTargetArrows();
    m_patients.update();
    if (isGamePlayLevel())
        m_flow.update(ms);
    // A station gone from the ward sends its stranded patients away before the patients' pass.
    m_wardStations.update();
    m_wardPatients.update();
    // Stands after the stations' and the patients' passes, so the end is judged on the ward as
    // this frame leaves it.
    m_shiftEnd.update(ms);
    checkNurse();
}

void CareLevel::checkNurse()
{
    Object* nurse = tasks().getHero();
    const bool inWard = nurse && !nurse->isObsolete() && nurse->getParent();
    // The fault needs a nurse who was there before. A level that never had one keeps m_hadNurse
    // false and returns here each frame, as do a finished shift and one already reported.
    if (inWard || !m_hadNurse || m_nurseGoneTold || !isGamePlayLevel() || !triggers().getTriggerSystem() ||
        m_flow.hasShiftFinished() || m_flow.areResultsWritten())
    {
        // Once set, the mark stays set; it is what later tells a nurse who has gone from one who
        // never came.
        m_hadNurse = m_hadNurse || inWard;
        return;
    }
    m_nurseGoneTold = true;
    Tovan2::logFault("CareLevel: the nurse has gone from the ward: nobody treats the patients; they are "
                     "sent home and the shift's time is up\n");
    m_shiftEnd.sendHome();
    // Sets the shift's length to the time already played, so no time is left: at an elapsed 95000
    // the duration becomes 95000.
    clock().setLevelDuration(static_cast<long long>(clock().getElapsedTime()));
}

void CareLevel::checkOwnFrame(int ms, bool running)
{
    // The mark is taken and cleared in one go, so each referee frame judges only the ticks since
    // the one before.
    const bool ran = m_ownFrameRan;
    m_ownFrameRan = false;
    // A stopped level is not expected to tick, so its frames do not count as left out. Any tick
    // that did run starts the count again from 0, so only an unbroken gap is reported.
    if (ran || !running)
    {
        m_ownFrameSkippedMs = 0;
        return;
    }
    m_ownFrameSkippedMs += ms;
    // With frames of 16 ms, 62 of them make 992 and stay quiet; the 63rd makes 1008, reaches the
    // limit of 1000 and writes the line. After that the level says no more.
    if (m_ownFrameSkipLogged || m_ownFrameSkippedMs < OWN_FRAME_SKIP_MS)
        return;
    m_ownFrameSkipLogged = true;
    Tovan2::logFault(
        "CareLevel: the level's \"onTick\" has not called self:tick(ms) for %d ms: the ward's own "
        "frame (its tasks and walks, its story display and sounds) stands still; the shift's clock, "
        "arrivals, stations, patients and end go on\n",
        m_ownFrameSkippedMs);
}

// ---- state queries and input ----

void CareLevel::showUnlockOrContinue()
{
    m_flow.showUnlockOrContinue();
}

void CareLevel::onLevelEndContinue()
{
    m_flow.levelEndContinue();
}

bool CareLevel::isShiftActive()
{
    if (story().isInStoryMode())
        return false;
    const int state = m_flow.getShiftState();
    // A shift whose time is up stays active whatever its state, so the player can still finish the
    // patients who remain. A story overrides all of this through the test above.
    return state == RUNNING || state == PENDING_FINISH || state == SPECIAL || m_flow.isTimeUp();
}

float CareLevel::clockSpeed()
{
    const Tovan2::LuaVar setting = getDifficultySetting("timeSpeedMultiplier");
    // A setting that is not a number becomes NaN, so a missing value and a bad one take the same
    // road through the checks below.
    const double speed = setting.isNumber() ? setting.toNumber() : std::nan("");
    if (LevelClock::isShiftSpeed(speed))
    {
        m_goodClockSpeed = speed;
        return static_cast<float>(speed);
    }
    // A description without a good speed was reported as it was built: its clock stands as it did.
    if (!m_goodClockSpeed)
        return Level::clockSpeed();
    // NaN never equals itself, so the plain comparison would report a missing setting on every
    // call; the second test catches that case. The line is written again only when the refused
    // value changes.
    const bool told = speed == m_refusedClockSpeed || (std::isnan(speed) && std::isnan(m_refusedClockSpeed));
    if (!told)
    {
        m_refusedClockSpeed = speed;
        Tovan2::logFault("CareLevel: the \"timeSpeedMultiplier\" %g is no speed from %g to %g; it is "
                         "refused and the clock keeps its speed of %g\n",
                         speed, LevelClock::SLOWEST_SPEED, LevelClock::FASTEST_SPEED, *m_goodClockSpeed);
    }
    return static_cast<float>(*m_goodClockSpeed);
}

// The special state counts as active for isShiftActive but adds no time, which is why it is
// excluded here by name.
bool CareLevel::needsToAddLevelTime()
{
    // A suspended level (paused, or left for the shop) keeps its clock too.
    return isShiftActive() && !isMiniGameOpen() && m_flow.getShiftState() != SPECIAL &&
           m_flow.getAddLevelTime() && !isSuspended();
}

bool CareLevel::isInputEnabled()
{
    if (!tasks().getHero() || !isShiftActive() || isMiniGameOpen() || story().isInStoryMode())
        return false;
    Tovan2::Scene* scene = Tovan2::currentScene();
    // Without a scene there are no dialogs that could block the input.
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
    // Only the volume is changed: the walk sound's node stays with its character.
    forEachCareCharacter(layers().getGameLayer(),
                         [](CareCharacter& character)
                         {
                             if (Tovan2::SoundNode* sound = character.getWalkSoundNode())
                                 sound->setVolume(0.0f);
                         });
}

bool CareLevel::onMouseRightDown(const Tovan2::MouseMessageData* /*data*/)
{
    // The press is only remembered; the cancelling waits for the release.
    m_rightButtonDown = true;
    return false;
}

bool CareLevel::onMouseRightUp(const Tovan2::MouseMessageData* /*data*/)
{
    // A release counts only after a press seen by this level. The mark is cleared even when a
    // story blocks the cancelling, so that press cannot take effect with a later release.
    const bool cancel = m_rightButtonDown && !story().isInStoryMode();
    m_rightButtonDown = false;
    if (!cancel)
        return false;
    selection().cancelSelectedObject();
    // Lua runs below and may remove the hero or change its tasks: it is followed by reference.
    ActorRef hero(dynamic_cast<Character*>(tasks().getHero()));
    if (hero.get())
    {
        if (TaskSystem* taskSystem = tasks().getTaskSystem())
            taskSystem->cancelTasksOf(hero.get(), true);
        // The walk may have been cut off in mid-step, so the pose, direction and sound are set
        // back by hand. The hero is looked up again because cancelling its tasks may have ended
        // it.
        if (auto* walker = dynamic_cast<Character*>(hero.get()))
        {
            walker->playIdle(0);
            walker->setDirection(1);
            walker->dropWalkSound();
        }
    }
    getLuaTable().callMethodField("onCancelChain");
    // Read after the level's "onCancelChain", which may have removed the hero; without one there
    // are no tasks left to tell.
    Actor* alive = hero.get();
    if (!alive)
        return false;
    // A copy of the list: the scripts called in the loop may add or drop tasks, which would break
    // a walk over the hero's own list. The entries are weak, so a task dropped meanwhile is passed
    // over.
    const std::vector<std::weak_ptr<Task>> held = alive->getTasks();
    for (const std::weak_ptr<Task>& entry : held)
    {
        if (!hero.get())
            break;
        // The lock keeps the task alive while its table is handed to the script below. Tasks that
        // are not work, or whose target is gone, have no object to tell.
        auto work = std::dynamic_pointer_cast<WorkTask>(entry.lock());
        Object* object = work ? work->getTargetObject() : nullptr;
        if (!object)
            continue;
        // Holds the target, as its own script may remove it from the ward during the call.
        Tovan2::SmartPtr<Object> keep(object);
        if (object->getLuaTable()["onCancelChain"].value().isFunction())
            object->getLuaTable().callMethodField("onCancelChain", work->getLuaTable());
    }
    return false;
}

// ---- the heads-up display ----

Tovan2::GameNode* CareLevel::createGui(const Tovan2::LuaVar& description)
{
    Tovan2::GameNode* display = presentation().createGui(description);
    // The heads-up display finds its controls in the GUI just made, so it can be built only after
    // that.
    m_hud.build(display);
    return display;
}

void CareLevel::startStory()
{
    // Asked before the base call, while the counter still tells of the stories already running: at
    // 0 the bars come in, at 1 they are there already and a nested story leaves them alone.
    if (story().getStoryCounter() < 1)
        m_hud.showStoryBars();
    Level::startStory();
}

void CareLevel::endStory()
{
    if (story().getStoryCounter() >= 1)
        m_hud.hideStoryBars();
    Level::endStory();
}

float CareLevel::getStoryFadeAlpha()
{
    return m_flow.getShiftState() == SPECIAL ? 1.0f : m_hud.storyFadeValue();
}

bool CareLevel::onClick(Object* /*object*/)
{
    if (iHintServices* hints = Tovan2::findService<iHintServices>())
    {
        hints->removeArrows("entertaining_arrow_2", true);
        hints->removeArrows("entertaining_arrow_1", true);
    }
    return false;
}
