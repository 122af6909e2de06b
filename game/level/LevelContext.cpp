/*
 * Answers other layers' questions about the level by passing them on to the parts of the one
 * current level. Each answer has a fallback for when there is no level, so callers need not ask
 * first. Questions about the shift go through getCurrentCareLevel and fall back as well when the
 * level is of another kind. A level comes in through makeCurrent and leaves through
 * releaseCurrent, which shuts it down; the context holds a counted reference in between.
 */
#include "game/level/LevelContext.h"

#include "engine/core/context/Services.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/level/CareLevel.h"
#include "game/level/Level.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/effects/ScoreFloater.h"
#include "game/world/events/Event.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"

LevelContext::LevelContext() = default;

LevelContext::~LevelContext()
{
    // Dropping the member alone would let the level go without its shutdown. In the destructor's
    // body the referee, which refers back to this context, still exists too.
    releaseCurrent();
}

// Making the current level current again changes nothing, so it is not shut down by mistake. A
// null level just releases the old one.
void LevelContext::makeCurrent(Level* level)
{
    // Held across the release, in case the old level's shutdown drops the last other reference.
    if (level == m_current.get())
        return;
    Tovan2::SmartPtr<Level> keep(level);
    releaseCurrent();
    m_current = level;
}

void LevelContext::releaseCurrent()
{
    // This second reference keeps the level alive to the end of the method. m_current stays set
    // during the shutdown, so questions asked from within it are still answered by the leaving
    // level.
    Tovan2::SmartPtr<Level> leaving = m_current;
    if (!leaving)
        return;
    leaving->shutdown();
    leaving->setObsolete(true);
    m_current = nullptr;
}

float LevelContext::calcValue(const std::string& name, float defaultValue, SpriteExt* object)
{
    return m_current ? m_current->values().calcValue(name, defaultValue, object) : defaultValue;
}

bool LevelContext::addBonusHearts(int count, float screenX, float screenY, bool gold, bool floater,
                                  const char* call)
{
    // False without a level: no hearts were added. The floater flag only chooses how the hearts
    // are shown.
    return m_current &&
           m_current->addBonusHearts(count, screenX, screenY, gold,
                                     floater ? Level::HeartsShow::FLOAT : Level::HeartsShow::FLY, call);
}

float LevelContext::getOverheadAlpha()
{
    // Without a level there is no story to fade for, so the answer is full opacity.
    return m_current ? m_current->getStoryFadeAlpha() : 1.0f;
}

float LevelContext::getHighlightPulseAlpha()
{
    // Either the level or its pulse may be missing; both cases give 0, which shows no highlight.
    const Level* level = m_current.get();
    return level && level->presentation().getHighlightPulse()
               ? level->presentation().getHighlightPulse()->getCurrentAlpha()
               : 0.0f;
}

bool LevelContext::isFloorSortedLayer(const Tovan2::GameNode* node)
{
    // The null test matters: a null node would otherwise equal a layer the level does not have.
    if (!m_current || !node)
        return false;
    return node == m_current->layers().getGameLayer() || node == m_current->layers().getShopLayer();
}

bool LevelContext::isGameLayer(const Tovan2::GameNode* node)
{
    return m_current && node && node == m_current->layers().getGameLayer();
}

bool LevelContext::hasResourceEntry(const std::string& group, const std::string& name)
{
    return m_current && m_current->hasResourceEntry(group, name);
}

std::string LevelContext::getPlayerLevelName()
{
    // Asks the player service and not the level, so the name is also known while no level is
    // current.
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    return player && player->hasCurrentPlayer() ? player->getLevelName() : std::string();
}

void LevelContext::addToWorld(SpriteExt* sprite)
{
    if (m_current && sprite)
        m_current->addToGameLayer(sprite);
}

Grid* LevelContext::getLevelGrid()
{
    // Null has two causes: no level, or a level without a grid, as menu scenes are.
    return m_current ? m_current->grid().getGrid() : nullptr;
}

PathFinder* LevelContext::getPathFinder()
{
    // The finder is part of the level's grid holder and not of the grid, so a non-null finder does
    // not mean that there is a grid.
    return m_current ? &m_current->grid().getPathFinder() : nullptr;
}

SpriteExt* LevelContext::findSpriteExt(const std::string& name)
{
    return m_current ? m_current->objects().findSpriteExt(name) : nullptr;
}

Area* LevelContext::getAreaById(int id)
{
    return m_current ? m_current->areas().getAreaById(id) : nullptr;
}

TaskSystem* LevelContext::getTaskSystem()
{
    return m_current ? m_current->tasks().getTaskSystem() : nullptr;
}

Object* LevelContext::getLevelHero()
{
    return m_current ? m_current->tasks().getHero() : nullptr;
}

Desk* LevelContext::findDesk(const std::string& name)
{
    return m_current ? m_current->objects().findDesk(name) : nullptr;
}

Object* LevelContext::findDeskForQueue(const Queue* queue)
{
    return m_current ? m_current->objects().findDeskForQueue(queue) : nullptr;
}

void LevelContext::addWalkedDistance(float distance)
{
    if (m_current)
        m_current->addWalkedDistance(distance);
}

bool LevelContext::isDragging()
{
    return m_current && m_current->isDragging();
}

Tovan2::GameNode* LevelContext::findLevelNode(const std::string& name)
{
    return m_current ? m_current->findChild(name, true) : nullptr;
}

bool LevelContext::isLevelSuspended()
{
    return m_current && m_current->isSuspended();
}

std::shared_ptr<Tovan2::Image> LevelContext::getCheckImage()
{
    return m_current ? m_current->presentation().getCheckImage() : nullptr;
}

float LevelContext::getElapsedTime()
{
    // This is the shift's time, not real time: the clock adds each frame's milliseconds times the
    // clock speed, so a frame of 16 ms at speed 1.5 counts 24. It stands still while the timer is
    // inactive.
    return m_current ? m_current->clock().getElapsedTime() : 0.0f;
}

void LevelContext::fireTrigger(const std::string& name, const Tovan2::LuaVar& data)
{
    // Held: the script may end the level it is told about.
    Tovan2::SmartPtr<Level> level = m_current;
    // The timeline ends with the shift's time: its tail admits nobody.
    if (CareLevel* care = getCurrentCareLevel(); care && !care->admitsArrivals())
        return;
    // A level that is no CareLevel skips the test above and gets its triggers at any time.
    if (level)
        level->triggers().fireTrigger(name, data);
}

Tovan2::LuaVar LevelContext::getLevelLuaTable()
{
    return m_current ? m_current->getLuaTable() : Tovan2::LuaVar();
}

Tovan2::LuaVar LevelContext::getEventLuaTable()
{
    // Both the level and its event must exist; otherwise the caller gets an empty LuaVar.
    if (!m_current || !m_current->presentation().getEvent())
        return Tovan2::LuaVar();
    return m_current->presentation().getEvent()->getLuaTable();
}

std::shared_ptr<Tovan2::Image> LevelContext::getStockImage()
{
    return m_current ? m_current->presentation().getStockImage() : nullptr;
}

void LevelContext::resetSelectedObject()
{
    if (m_current)
        m_current->selection().resetSelectedObject();
}

Object* LevelContext::getSelectedObject()
{
    return m_current ? m_current->selection().getSelectedObject() : nullptr;
}

void LevelContext::cancelSelectedObject()
{
    if (m_current)
        m_current->selection().cancelSelectedObject();
}

CareLevel* LevelContext::getCurrentCareLevel() const
{
    // The cast gives null for a missing level and for one of another kind, so callers need a
    // single test for both.
    return dynamic_cast<CareLevel*>(m_current.get());
}

Step* LevelContext::findTreatment(const std::string& id)
{
    CareLevel* level = getCurrentCareLevel();
    return level ? level->findTreatment(id) : nullptr;
}

std::vector<Station*> LevelContext::collectStations(const std::string& treatment)
{
    CareLevel* level = getCurrentCareLevel();
    return level ? level->collectStations(treatment) : std::vector<Station*>();
}

Station* LevelContext::findStation(const std::string& name)
{
    // Asked of any level's objects, unlike collectStations, which finds nothing outside a shift.
    return m_current ? m_current->objects().findStation(name) : nullptr;
}

std::vector<Patient*> LevelContext::collectPatients()
{
    CareLevel* level = getCurrentCareLevel();
    return level ? level->collectPatients() : std::vector<Patient*>();
}

bool LevelContext::admitPatient(Patient* patient)
{
    CareLevel* level = getCurrentCareLevel();
    // The fallback here is yes: without a shift there is nobody to refuse the patient. A plain
    // null test returning false would turn everyone away.
    return !level || level->admitPatient(patient);
}

bool LevelContext::isIntroduced(const std::string& feature)
{
    CareLevel* level = getCurrentCareLevel();
    return level && level->isIntroduced(feature);
}

int LevelContext::getRoomNumber()
{
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    // The level is tested although the player gives the answer: a player between levels is in no
    // room, so the number is 0.
    return m_current && player && player->hasCurrentPlayer() ? player->getRoomId() : 0;
}

Tovan2::LuaVar LevelContext::getDifficultySetting(const std::string& name)
{
    return m_current ? m_current->getDifficultySetting(name) : Tovan2::LuaVar();
}

bool LevelContext::needsToAddLevelTime()
{
    return m_current && m_current->needsToAddLevelTime();
}

bool LevelContext::isLevelFrozen()
{
    // A shift answers with its own pause state. The suspended state is asked only of other levels,
    // so the two answers are never combined.
    if (CareLevel* level = getCurrentCareLevel())
        return level->isPaused();
    return m_current && m_current->isSuspended();
}

int LevelContext::getStoryCounter()
{
    return m_current ? m_current->story().getStoryCounter() : 0;
}

bool LevelContext::isInSpecialState()
{
    return false;
}

float LevelContext::getHealthDisplayAlpha()
{
    // The same fade as getOverheadAlpha; changing one alone would let the two displays fade
    // differently.
    return m_current ? m_current->getStoryFadeAlpha() : 1.0f;
}

Tovan2::GameNode* LevelContext::getTopLayer()
{
    return m_current ? m_current->layers().getTopLayer() : nullptr;
}

Tovan2::GameNode* LevelContext::getMiniGameLayer()
{
    return m_current ? m_current->layers().getLayer(Level::MINI_GAME_LAYER) : nullptr;
}

Tovan2::GameNode* LevelContext::getFloaterLayer()
{
    return m_current ? m_current->layers().getFloaterLayer() : nullptr;
}

void LevelContext::countCheckout(bool golden)
{
    // Outside a shift nothing is counted, and the caller is not told.
    if (CareLevel* level = getCurrentCareLevel())
        level->countCheckout(golden);
}

void LevelContext::countPatientLost()
{
    if (CareLevel* level = getCurrentCareLevel())
        level->countPatientLost();
}

bool LevelContext::payPatientHearts(Patient& patient, int hearts, float x, float y, bool /*golden*/)
{
    CareLevel* level = getCurrentCareLevel();
    // False outside a shift, where nothing is paid. The golden flag is not passed on, so it cannot
    // change the payment.
    return level && level->payPatientHearts(patient, hearts, x, y);
}

bool LevelContext::earnWorkHearts(Station& station, const WorkTask* work, int hearts, float x, float y)
{
    CareLevel* level = getCurrentCareLevel();
    return level && level->earnWorkHearts(station, work, hearts, x, y);
}

void LevelContext::addToGameLayer(Tovan2::GameNode* node)
{
    // The same way into the level as addToWorld, for nodes that need not be a SpriteExt.
    if (m_current && node)
        m_current->addToGameLayer(node);
}

void LevelContext::showScoreFloater(const std::string& text, const std::string& image, float x, float y,
                                    const Tovan2::Color& colour, int delayMs)
{
    if (!m_current)
        return;
    // The icon is looked up before anything is shown: with an unknown image the text does not
    // appear either, and the log names the image. The call below needs its leading colons, because
    // this method hides the free function of the same name.
    std::shared_ptr<Tovan2::Image> icon = Tovan2::findImageByName(image);
    if (!icon)
    {
        Tovan2::logFault("Level: no floater image \"%s\"\n", Tovan2::logName(image).c_str());
        return;
    }
    ::showScoreFloater(icon, text, x, y, m_current->layers().getFloaterLayer(), colour, delayMs);
}

bool LevelContext::upgradeStartsAtZero(const std::string& objectId)
{
    // The answer is whether the level's upgrades have an entry for this id; without a level it is
    // no.
    return m_current && m_current->upgrades().hasUpgrade(objectId);
}
