/*
 * Runs the baby's needs one at a time, from trigger to reward. handleTrigger passes a need to
 * startNeed, which opens the balloon and starts the timer; tick then advances the timer, updates
 * the hearts and lets an expired need lapse. onWorkStart serves a pending need by storing the
 * fraction of time it waited and closing it, and onWorkFinish turns that stored fraction into
 * hearts. An active timer marks a pending need, while m_servedToPay marks a served one, so a new
 * need can start while the work for the last one still runs.
 */
#include "game/care/stations/BabyCorner.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Step.h"
#include "game/care/hearts/HeartSprite.h"
#include "game/progress/CareProgress.h"
#include "game/progress/HintServices.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/SoundPanned.h"
#include "game/world/tasks/WorkTask.h"

#include <algorithm>

namespace
{

// This is HeartSprite::LOOK_CURRENT, the look that shows the overlay; in the others setHeartFill
// would change nothing visible.
constexpr int kHeartImage = 0;
constexpr int kArrowKind = 1;

bool isNeed(const std::string& name)
{
    return name == BabyCorner::NEED_DIAPER || name == BabyCorner::NEED_BURP || name == BabyCorner::NEED_MILK;
}

Step* findStep(const std::string& need)
{
    iCareLevelServices* care = Tovan2::findService<iCareLevelServices>();
    return care ? care->findTreatment(need) : nullptr;
}

SpriteExt* findLevelSprite(const std::string& name)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    // An empty name, as when the description has no "babyObject", gives null, and the callers then
    // leave the baby's visibility alone.
    return level && level->hasCurrentLevel() && !name.empty() ? level->findSpriteExt(name) : nullptr;
}

} // namespace

BabyCorner::BabyCorner() : m_needTimer(0, 0)
{
    setLuaClass("BabyCorner");
    m_hearts[0] = Tovan2::SmartPtr<HeartSprite>(new HeartSprite(5.0f, -60.0f));
    m_hearts[1] = Tovan2::SmartPtr<HeartSprite>(new HeartSprite(30.0f, -60.0f));
    for (const Tovan2::SmartPtr<HeartSprite>& heart : m_hearts)
        heart->setImage(kHeartImage);
}

BabyCorner::~BabyCorner() = default;

void BabyCorner::set(const Tovan2::LuaVar& description)
{
    WorkStation::set(description);
    if (description.isTable())
        description.readString("babyObject", m_babyObject);
    // Nobody is ever placed here: the work never waits for a patient.
    setNeedsPatient(false);
}

void BabyCorner::handleTrigger(const std::string& name, const Tovan2::LuaVar& /*data*/)
{
    if (!isNeed(name))
        return;
    startNeed(name);
    if (name != NEED_DIAPER)
        return;
    // The no-stock icon shows also when another need was pending.
    Station* table = findBabyTable();
    if (table && table->getStock().getTarget() == 0)
        table->createOverhead(NO_STOCK_ICON, nullptr, true, true);
}

void BabyCorner::startNeed(const std::string& name)
{
    // A need that comes while another is pending is dropped, not queued.
    if (m_needTimer.isActive())
        return;
    // The step and the table are checked before any state changes, so a refused need leaves the
    // corner idle.
    const Step* step = findStep(name);
    if (!step)
    {
        Tovan2::logFault("BabyCorner %s: the level has no treatment step \"%s\"; the need does not start\n",
                         Tovan2::logName(getName()).c_str(), Tovan2::logName(name).c_str());
        return;
    }
    if (name == NEED_DIAPER && !findBabyTable())
    {
        Tovan2::logFault("BabyCorner %s: the level has no station \"%s\"; the diaper need does not start\n",
                         Tovan2::logName(getName()).c_str(), BABY_TABLE);
        return;
    }
    m_need = name;
    createOverhead(step->getWorkIcon(), nullptr, true, true);
    iCareProgress* progress = Tovan2::findService<iCareProgress>();
    if (progress && progress->canShowHint(SPAWN_HINT))
    {
        if (iHintServices* hints = Tovan2::findService<iHintServices>())
            hints->placeArrow(kArrowKind, SPAWN_ARROW, this, 0.0f, 0.0f);
        progress->setNeverShowHint(SPAWN_HINT);
    }
    // The same two hearts go into each new balloon. m_hearts keeps hold of them, so they outlast
    // the balloon that endNeed removes.
    if (SpriteExt* balloon = getOverhead())
        for (const Tovan2::SmartPtr<HeartSprite>& heart : m_hearts)
            balloon->addChild(heart.get());
    m_needTimer.reset();
    // The step's cure duration is the value given to calcValue, and the result is cut to a whole
    // number. A negative one gives a need whose timer tick does not advance.
    m_needTimer.setDuration(
        Tovan2::truncateToInt(calcValue("babyHeartDrop", static_cast<float>(step->getCureDuration()))));
    m_needTimer.setActive(true);
    for (int i = 0; i < 2; ++i)
        setHeartFill(i, 1.0f);
    playCry();
}

void BabyCorner::playCry()
{
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    // Whole-number division picks the sound: a draw of 7500 gives 0 + 1 = 1, and 12000 gives 1 + 1
    // = 2.
    const int variant = random->nextInt(0, 20000) / 10000 + 1;
    const float pitch = random->nextFloat(0.85f, 1.15f);
    playSoundPanned(this, "SND_BABY_CRY" + std::to_string(variant) + ":sound", 1.0f, pitch);
}

void BabyCorner::tick(int ms)
{
    WorkStation::tick(ms);
    if (!m_needTimer.isActive())
        return;
    // With a negative duration no waiting time builds up, but the hearts are still updated.
    if (m_needTimer.getDuration() >= 0)
        m_needTimer.update(ms);
    fillHearts();
    // Comes after the hearts have taken this tick's time. A lapse pays nothing, because only
    // onWorkStart sets m_servedToPay.
    if (m_needTimer.isExpired())
        endNeed();
}

void BabyCorner::fillHearts()
{
    const float fraction = m_needTimer.getClampedFraction();
    // The second heart fills during the first half of the time, the first during the second.
    setHeartFill(0, 2.0f * std::max(fraction - 0.5f, 0.0f));
    // At a fraction of 0.3 heart 1 gets 0.6 and heart 0 gets 0; at 0.75 heart 1 stays at 1 and
    // heart 0 gets 0.5.
    setHeartFill(1, 2.0f * std::min(fraction, 0.5f));
}

void BabyCorner::setHeartFill(int index, float fraction)
{
    m_heartFill[index] = fraction;
    // The fill is the part cut off the overlay from the top: at 0 the whole overlay shows, at 1
    // none of it.
    m_hearts[index]->setFillFraction(fraction);
}

// Both a lapse and a served need end here, so the method leaves m_servedFraction and m_servedToPay
// alone; onWorkFinish still needs them.
void BabyCorner::endNeed()
{
    removeOverhead(true);
    if (iHintServices* hints = Tovan2::findService<iHintServices>())
        hints->removeArrows(SPAWN_ARROW, true);
    m_need.clear();
    m_needTimer.setActive(false);
}

bool BabyCorner::onWorkStart(WorkTask* task)
{
    WorkStation::onWorkStart(task);
    // The base's own answer is not used: whether the work may start depends on the pending need
    // alone.
    if (!m_needTimer.isActive())
        return false;
    const Step* step = findStep(m_need);
    if (!step)
    {
        Tovan2::logPrintf("BabyCorner %s: the treatment step \"%s\" is gone; the work is refused\n",
                          Tovan2::logName(getName()).c_str(), Tovan2::logName(m_need).c_str());
        return false;
    }
    if (m_need == NEED_DIAPER)
    {
        Station* table = findBabyTable();
        if (!table)
        {
            Tovan2::logFault("BabyCorner %s: the level has no station \"%s\"; the work is refused\n",
                             Tovan2::logName(getName()).c_str(), BABY_TABLE);
            return false;
        }
        if (table->getStock().getTarget() == 0)
            return false;
        // No refusal follows from here on, so a unit is taken only for work that really starts.
        table->decStock();
        table->decDisplayStock();
    }
    // Without a task there is no duration or actor to set, but the need still counts as served.
    if (task)
    {
        task->setDuration(step->getDuration());
        step->applyWork(getWorkDirection(), dynamic_cast<SpriteExt*>(task->getActor()));
    }
    // The reward is the time the need had waited now, whatever need comes while the work runs.
    m_servedFraction = m_needTimer.getClampedFraction();
    m_servedToPay = true;
    // The need closes when the work starts, not when it finishes, so it can no longer lapse under
    // the hero's hands.
    endNeed();
    // The baby is out of sight while the work runs; both onWorkFinish and onWorkCancel bring it
    // back.
    if (SpriteExt* baby = findLevelSprite(m_babyObject))
        baby->setVisible(false);
    return true;
}

void BabyCorner::onWorkFinish(WorkTask* task)
{
    if (SpriteExt* baby = findLevelSprite(m_babyObject))
        baby->setVisible(true);
    // The sooner the need was served, the more: 2 up to 40 % of its time, 1 up to 99 %, 0 at the end.
    const int hearts = static_cast<int>(MOST_HEARTS * (1.0f - m_servedFraction) + 0.99f);
    // Served at 0.45 of the time, the sum is 2 × 0.55 + 0.99 = 2.09, cut to 2 hearts; at 0.5 it is
    // 1.99, cut to 1; at 1 it is 0.99, cut to 0.
    if (!m_servedToPay || hearts <= 0)
        return;
    // The shift holds the bounds (the hero's running work, once, within what it can earn); a
    // refused finish (a script's call) leaves the served need to the work's own finish.
    iCareLevelServices* level = findCareLevel();
    const Tovan2::Point_t<float> point = getScreenPoint();
    // The flag drops only once the shift has taken the hearts, so a second finish cannot pay for
    // the same need.
    if (level && level->earnWorkHearts(*this, task, hearts, point.x, point.y))
        m_servedToPay = false;
}

void BabyCorner::onWorkCancel(WorkTask* task)
{
    WorkStation::onWorkCancel(task);
    // A served need whose work is called off pays nothing, but the baby is back in its bed.
    m_servedToPay = false;
    if (SpriteExt* baby = findLevelSprite(m_babyObject))
        baby->setVisible(true);
}

bool BabyCorner::onClick()
{
    return Station::onClick();
}

HeartSprite* BabyCorner::getHeart(int index) const
{
    // Any other index gives null instead of reading outside the two-element array.
    return index == 0 || index == 1 ? m_hearts[index].get() : nullptr;
}

float BabyCorner::getHeartFill(int index) const
{
    return index == 0 || index == 1 ? m_heartFill[index] : 0.0f;
}

Station* BabyCorner::findBabyTable() const
{
    iCareLevelServices* care = Tovan2::findService<iCareLevelServices>();
    return care ? care->findStation(BABY_TABLE) : nullptr;
}

void BabyCorner::registerLuaClass(Tovan2::LuaState& host)
{
    // createCppClass names "WorkStation" as the base, so that class has to exist first.
    if (!Tovan2::hasLuaClass(host, "WorkStation"))
        WorkStation::registerLuaClass(host);
    Tovan2::createCppClass(host, "BabyCorner", "WorkStation");
}

std::shared_ptr<Tovan2::Factory> BabyCorner::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<BabyCorner>>();
}
