// The patient's health in hearts: its limits, how it changes and is shown, and how it drops while
// the patient waits.
#include "engine/core/context/Services.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "game/care/characters/Patient.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Disease.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/hearts/HeartSprite.h"
#include "game/progress/CareProgress.h"
#include "game/progress/HintServices.h"
#include "game/world/context/LevelServices.h"
#include "game/world/sound/WorldSound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Walking, treated, drooling and leaving patients keep their hearts; the waiting ones lose them.
bool waitsForCare(PatientState state)
{
    // The switch names each state and has no default, so a compiler that warns about unhandled
    // enum values can point here when a state is added. The return after it covers a value outside
    // the enum.
    switch (state)
    {
    case PatientState::IDLE:
    case PatientState::WAITING_IN_QUEUE:
    case PatientState::WAITING_AT_CHECKOUT:
    case PatientState::DRAG:
    case PatientState::WAITING_IN_STATION:
        return true;
    case PatientState::WALKING_TO_QUEUE:
    case PatientState::WALKING_TO_CHECKOUT:
    case PatientState::WALKING_TO_STATION:
    case PatientState::WORKING_IN_STATION:
    case PatientState::DROOL:
    case PatientState::LEAVING:
    case PatientState::LEAVING_ON_ENTER:
        return false;
    }
    return false;
}

// Indexed by health 0 … 5, null-ended.
const char* const kHealthNames[] = {"seriouslysick", "sick", "feelingbetter", "cured",
                                    "healthy",       "gold", nullptr};
// Indexed by health + 1, from −1 to 5.
const char* const kEmotions[] = {"DROOL", "SERIOUSILL", "ILL", "FEELBETTER", "", "HEALTHY", "HEALTHY"};

// Keys of the per-health intervals, by health.
const char* const kDropTimeKeys[] = {"healthDropTimeSeriouslySick", "healthDropTimeSick",
                                     "healthDropTimeFeelingBetter", "healthDropTimeCured",
                                     "healthDropTimeHealthy"};

// The first heart loss in a room with its entertainment introduced shows the first hint; the next
// selection points at the entertainment object with the second.
struct Entertainment
{
    int firstHint;
    int secondHint;
    const char* object;
};
// Rows stand in room order, because introducedEntertainment takes row room - 1.
const Entertainment kEntertainments[] = {
    {1, 24, "watercooler"}, {12, 20, "coffee1"},       {13, 21, "pencil_table"},
    {16, 22, "brochures"},  {17, 23, "baby_bed_back"},
};
// Bounds the room number before it becomes an index, so it has to equal the number of rows above.
constexpr int kRoomCount = 5;

// A number of a description or a script, kept within the 32-bit range (not a number gives 0).
int toInt(double value)
{
    // Not a number is the one value unequal to itself; it has to go before the cast, which has no
    // defined result for it.
    if (!(value == value))
        return 0;
    // The fraction is cut towards zero and the range applied while the value is still a double,
    // since casting an out-of-range double is undefined. So 2.9 gives 2, -2.9 gives -2 and 1e12
    // gives 2147483647.
    return static_cast<int>(
        std::clamp(std::trunc(value), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The room's entertainment, when the room is one of the five and its entertainment is introduced.
const Entertainment* introducedEntertainment(iCareLevelServices* level)
{
    if (!level)
        return nullptr;
    // The range test comes first, so the feature name and the index are formed for rooms 1 to 5
    // alone. Room 3 asks for "entertain3" and takes row 2, the pencil table with hints 13 and 21.
    const int room = level->getRoomNumber();
    if (room < 1 || room > kRoomCount || !level->isIntroduced("entertain" + std::to_string(room)))
        return nullptr;
    return &kEntertainments[room - 1];
}

} // namespace

int Patient::healthByName(const std::string& name)
{
    // The position in the table is the health, so "cured" gives 3. The -1 for an unknown name is a
    // failure mark, not the health below 0, which has no name.
    for (int health = 0; kHealthNames[health]; ++health)
        if (name == kHealthNames[health])
            return health;
    return -1;
}

std::string Patient::getHealthName() const
{
    // The clamp keeps the index inside the table: a health below 0 reads as "seriouslysick".
    return kHealthNames[std::clamp(getHealth(), 0, GOLDEN_HEALTH)];
}

void Patient::setHealthName(const std::string& name)
{
    // An unknown name changes nothing. A known one becomes a difference, +2 for "cured" at health
    // 1, and goes through the limits of addHearts, so the named health may not be reached.
    const int health = healthByName(name);
    if (health >= 0)
        addHearts(health - getHealth(), false, false);
}

int Patient::getDropTime(int health) const
{
    // Looks up with find, so asking about a health without an interval gives 0 and adds no entry.
    auto found = m_dropTimes.find(health);
    return found == m_dropTimes.end() ? 0 : found->second;
}

int Patient::getTopHealth() const
{
    // The top depends on the level and is asked for afresh; without a level the golden heart stays
    // out of reach.
    iCareLevelServices* level = findCareLevel();
    return level && level->isIntroduced("goldenHearts") ? GOLDEN_HEALTH : TOP_HEALTH;
}

void Patient::loadHealth(const Tovan2::LuaVar& description)
{
    if (description.isTable())
    {
        // The common interval goes first and overwrites the entries already in the map; the
        // per-health keys below then replace single ones. With 10000 here and "healthDropTimeSick"
        // at 8000, health 1 gets 8000 and the others keep 10000.
        const Tovan2::LuaVar all = description["healthDropTime"];
        if (all.isNumber())
            for (auto& entry : m_dropTimes)
                entry.second = toInt(all.toNumber());
        else if (all.toBool())
            Tovan2::logFault("Patient \"%s\": \"healthDropTime\" is no number\n",
                             Tovan2::logName(getName()).c_str());
        // Set after the common interval, which would otherwise give the golden health a drop time
        // too.
        m_dropTimes[GOLDEN_HEALTH] = 0;
        for (int health = 0; health < GOLDEN_HEALTH; ++health)
        {
            const Tovan2::LuaVar value = description[kDropTimeKeys[health]];
            if (value.isNumber())
                m_dropTimes[health] = toInt(value.toNumber());
        }
    }
    // Stays in force when the description has no usable "hearts" and the patient has no disease.
    int start = 2;
    const Tovan2::LuaVar hearts =
        description.isTable() ? Tovan2::LuaVar(description["hearts"]) : Tovan2::LuaVar();
    // Scripts count hearts from 1 and health counts from 0, so 3 hearts start at health 2. The
    // subtraction is done in 64 bits because the smallest 32-bit number minus 1 would overflow.
    if (hearts.isNumber())
        start = static_cast<int>(
            std::max<int64_t>(static_cast<int64_t>(toInt(hearts.toNumber())) - 1, INT32_MIN));
    else
    {
        if (hearts.toBool())
            Tovan2::logFault("Patient \"%s\": \"hearts\" is no number\n", Tovan2::logName(getName()).c_str());
        // The patient starts as far below TOP_HEALTH as the disease has treatment hearts.
        if (const std::shared_ptr<Disease>& disease = getDisease())
            start = TOP_HEALTH - disease->getTreatmentHearts();
    }
    // Comes before the timer reset and the heart row below, which both read the target.
    m_health.reset(start);
    // Equal old and new values set the emotion without a heart display or hint, and still start
    // the drool when the patient begins at the bottom.
    onHealthChanged(start, start);
    replayCurrentAnimation();
    resetHealthDropTimer();
    if (m_healthSprite)
    {
        m_healthSprite->setHealth(m_health.getTarget());
        placeHealthSprite();
    }
}

// Moves the target health by at most delta and returns the change really made. A change of 0
// leaves early, so a heart refused by the limits does not restart the drop timer.
int Patient::addHearts(int delta, bool immediate, bool playSound)
{
    const int top = getTopHealth();
    // Works from the target, not the shown value, so gained hearts that are not yet shown count
    // towards the limits.
    const int health = m_health.getTarget();
    // In 64 bits: a script may pass any number.
    const int64_t lowest = static_cast<int64_t>(BOTTOM_HEALTH) - health;
    const int64_t highest = static_cast<int64_t>(top) - health;
    const int64_t wanted = delta;
    // At health 2 with golden hearts introduced, the bounds are -3 and 3: a delta of 10 becomes 3
    // and -10 becomes -3.
    const int change = static_cast<int>(wanted <= lowest ? lowest : (wanted > highest ? highest : wanted));
    if (change == 0)
        return 0;
    // A patient at the current top takes no loss, whether it comes from the drop timer, a script
    // or a health name.
    if (change < 0 && health == top)
        return 0;
    // Immediate moves target and shown value together and updates the row. Otherwise just the
    // target moves, a loss in one amount and a gain heart by heart, and the shown value waits for
    // commitHealth.
    if (immediate)
    {
        m_health.add(change);
        m_health.commit(change);
        if (m_healthSprite)
            m_healthSprite->setHealth(m_health.getShown());
    }
    else if (change < 0)
        m_health.add(change);
    else
        for (int i = 0; i < change; ++i)
            m_health.add(1);
    if (playSound)
        playSoundAtScreen("SND_GAIN_1HEART:sound");
    resetHealthDropTimer();
    // Stays last: it may start the drool, whose script hooks can end the patient, and after it
    // just a local value is used.
    onHealthChanged(health, m_health.getTarget());
    return change;
}

// Changes the target through addHearts, then shows the result: a loss as a floater with a sound, a
// gain as hearts flying to the row. Returns the change after the limits.
int Patient::addHealth(int hearts)
{
    Tovan2::WeakRef<Patient> alive(this);
    const int change = addHearts(hearts, false, false);
    // A drool reached by the change runs the scripts' hooks, which may end the patient.
    if (!alive.peek())
        return change;
    const Tovan2::Point_t<float> point = getFloaterWorldPosition();
    if (change < 0)
    {
        if (iCareLevelServices* level = findCareLevel())
            level->showScoreFloater(std::to_string(change), "HEALTH_DEC_FLOATER:icons", point.x, point.y,
                                    Tovan2::Color::RED, 0);
        // A loss has no flight to wait for, so the shown value follows at once.
        commitHealth(change);
        playSoundById("SND_LOSE_HEART:sound", 1.0f, calcSoundPan(point.x), 1.0f);
    }
    else if (change > 0 && m_healthSprite)
    {
        // The hearts leave from the floater point as the screen shows it; world points count from
        // the game layer, which may be above the patient's parent (a station holding it).
        iLevelServices* world = Tovan2::findService<iLevelServices>();
        // Climbs from the parent until the game layer or the root is reached. Without the level
        // services it stops at the parent.
        Tovan2::GameNode* layer = getParent();
        while (layer && world && !world->isGameLayer(layer) && layer->getParent())
            layer = layer->getParent();
        Tovan2::Point_t<float> from = point;
        if (layer)
            from = layer->localToGlobal(point.x, point.y);
        // Each gained heart gets its own flight from the same point, told apart by its index: a
        // gain of 3 passes 0, 1 and 2.
        for (int i = 0; i < change; ++i)
            m_healthSprite->addFlyingHearts(from, i, this);
    }
    return change;
}

void Patient::commitHealth(int amount)
{
    if (amount == 0)
        return;
    if (amount < 0)
        m_health.commit(amount);
    else
    {
        // Read before the commit to catch the step into gold: 4 to 5 plays the sound, while a
        // commit on an already golden row does not.
        const int before = m_health.getShown();
        m_health.commit(amount);
        if (before < GOLDEN_HEALTH && m_health.getShown() > TOP_HEALTH)
            playPannedSound("SND_GOLDEN_HEART:sound", getScreenX());
    }
    if (m_healthSprite)
        m_healthSprite->setHealth(m_health.getShown());
}

void Patient::onHealthChanged(int oldHealth, int newHealth)
{
    // A start value from the description may lie outside the table, and then the emotion stays as
    // it was. Health 2 takes entry 3, "FEELBETTER".
    if (newHealth >= BOTTOM_HEALTH && newHealth <= GOLDEN_HEALTH)
        setEmotion(kEmotions[newHealth + 1]);
    if (newHealth != oldHealth)
    {
        showHeartChange(newHealth > oldHealth);
        if (newHealth < oldHealth)
        {
            if (newHealth == BOTTOM_HEALTH)
            {
                // Returns straight after the state change, because its hooks may have ended the
                // patient. A drooling patient gets no entertainment hint either.
                setState(PatientState::DROOL);
                return;
            }
            showEntertainmentHint();
        }
    }
    // Reached at the bottom when health did not fall to it, as when loadHealth starts a patient
    // there.
    if (newHealth == BOTTOM_HEALTH)
        setState(PatientState::DROOL);
}

void Patient::showEntertainmentHint()
{
    const Entertainment* entertainment = introducedEntertainment(findCareLevel());
    iHintServices* hints = Tovan2::findService<iHintServices>();
    if (!entertainment || !hints)
        return;
    // The hint may end after the patient has gone.
    Tovan2::WeakRef<Patient> weak(this);
    const bool shown =
        hints->showHintAt(entertainment->firstHint, this,
                          [weak]()
                          {
                              // Both are looked up when the callback runs, since the patient or
                              // the hint service may be gone by then.
                              Patient* patient = weak.peek();
                              iHintServices* hintServices = Tovan2::findService<iHintServices>();
                              if (patient && hintServices)
                                  hintServices->placeArrow(1, "entertaining_arrow_1", patient, 0.0f, 0.0f);
                          });
    // A refused hint leaves the flag as it was.
    if (shown)
        m_entertainHintShown = true;
}

void Patient::showEntertainmentArrow()
{
    const Entertainment* entertainment = introducedEntertainment(findCareLevel());
    iCareProgress* progress = Tovan2::findService<iCareProgress>();
    if (!entertainment || !progress)
        return;
    // The arrow waits until the first hint can no longer be shown, and is dropped once the second
    // has been used up.
    if (progress->canShowHint(entertainment->firstHint) || !progress->canShowHint(entertainment->secondHint))
        return;
    // Marked before the object is searched for, so a missing object uses up the hint as well.
    progress->setNeverShowHint(entertainment->secondHint);
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    SpriteExt* object = level ? level->findSpriteExt(entertainment->object) : nullptr;
    iHintServices* hints = Tovan2::findService<iHintServices>();
    if (!object)
    {
        Tovan2::logPrintf("Patient \"%s\": no entertainment object \"%s\" for the arrow\n",
                          Tovan2::logName(getName()).c_str(), entertainment->object);
        return;
    }
    if (hints)
        hints->placeArrow(1, "entertaining_arrow_2", object, 0.0f, 0.0f);
}

void Patient::showHeartChange(bool gained)
{
    // Retires the previous display first, so that quick changes do not stack up.
    if (m_heartChange)
        m_heartChange->setObsolete(true);
    m_heartChange = nullptr;
    if (!m_healthSprite)
        return;
    // The label follows the target, so a gain of several hearts that ends in gold gets the one
    // label "GOT_GOLD".
    const char* label =
        !gained ? "LOST_HEART" : (m_health.getTarget() >= GOLDEN_HEALTH ? "GOT_GOLD" : "GOT_HEART");
    const char* background = gained ? "HEALTH_BG_ADD" : "HEALTH_BG_DEC";
    m_heartChange = m_healthSprite->animateHearts(background, label, this);
}

void Patient::clearHeartChange(Tovan2::GameNode* display)
{
    // A display that has already been replaced may still report here; it must not clear its
    // successor.
    if (!m_heartChange || m_heartChange.get() != display)
        return;
    m_heartChange->setObsolete(true);
    m_heartChange = nullptr;
}

bool Patient::healthDropping()
{
    // Being dragged stops the drop here, although waitsForCare accepts the DRAG state.
    if (m_health.getTarget() == GOLDEN_HEALTH || !m_dropHealth || isDragging())
        return false;
    // Without a known state the patient is treated as waiting, so the drop goes on.
    const std::optional<PatientState> state = getPatientState();
    if (state && !waitsForCare(*state))
        return false;
    // At the check-out the drop stops at health 0, so waiting there does not lead to the drool.
    if (state == PatientState::WAITING_AT_CHECKOUT && m_health.getTarget() <= 0)
        return false;
    iCareLevelServices* level = findCareLevel();
    return !level || (level->getStoryCounter() <= 0 && !level->isInSpecialState());
}

void Patient::dropHealthTick(int ms)
{
    Tovan2::WeakRef<Patient> alive(this);
    // The multiplier stretches the tick instead of the interval: at 0.5 a tick of 33 ms counts as
    // 17 after rounding.
    const double scaled = std::round(static_cast<double>(m_healthDropMultiplier) * ms);
    const int32_t step = toInt(scaled);
    // A negative duration switches the countdown off, and the timer is then not advanced.
    if (m_healthDropTimer.isActive() && m_healthDropTimer.getDuration() >= 0 &&
        m_healthDropTimer.update(step))
    {
        addHealth(-1);
        if (!alive.peek())
            return;
    }
    if (!m_healthSprite)
        return;
    // Fetched after the possible loss above, so the heart belongs to the row as it now stands.
    HeartSprite* heart = m_healthSprite->getCurrentHeart();
    if (!heart)
        return;
    const int32_t duration = m_healthDropTimer.getDuration();
    const int32_t time = m_healthDropTimer.getTime();
    float fraction = 0.0f;
    if (time > FILL_DELAY)
    {
        // An interval no longer than the delay has no fill time: its heart shows drained.
        fraction = duration > FILL_DELAY ? static_cast<float>(static_cast<double>(time - FILL_DELAY) /
                                                              (static_cast<double>(duration) - FILL_DELAY))
                                         : 1.0f;
        // Holds a time past the interval at 1. If the delay were 1000, a duration of 5000 at time
        // 3000 would give 2000 / 4000, or 0.5.
        fraction = std::min(fraction, 1.0f);
    }
    heart->setFillFraction(fraction);
    // Cannot fall below 0, so a warning time of 0 does not break the heart. With a duration of
    // 5000, a time of 4200 and a warning of 1000, the 800 left start it.
    const int32_t left = duration < 0 ? 0 : duration - std::min(duration, time);
    const int warning = toInt(calcValue("healthDropWarning", 0.0f));
    if (left < warning && !m_healthSprite->isWarningStarted())
    {
        // The mark keeps later ticks from breaking the heart again.
        m_healthSprite->setWarningStarted(true);
        heart->breakHeart();
    }
}

// Starts a full new interval for the current target health. addHearts calls it on each real
// change, so time already waited is not carried over to the next heart.
void Patient::resetHealthDropTimer()
{
    double base = 0.0;
    if (iCareLevelServices* level = findCareLevel())
    {
        const Tovan2::LuaVar setting = level->getDifficultySetting("heartDropTime");
        if (setting.isNumber())
            base = setting.toNumber();
    }
    const int health = m_health.getTarget();
    // The brackets add a zero entry for a health that has none, such as the one below 0.
    const float interval = calcValue("healthDropTime", static_cast<float>(m_dropTimes[health]));
    // The difficulty shifts the interval instead of scaling it: -500 on 8000 gives 7500.
    m_healthDropTimer.setDuration(toInt(base + static_cast<double>(interval)));
    m_healthDropTimer.reset();
}

void Patient::addHeartsWithFloater(int count, bool /*gold*/)
{
    // The shift takes the pay and holds its bounds (once, admitted, within the worth).
    iCareLevelServices* level = findCareLevel();
    // The row gives the point the hearts leave from, so without one nothing is paid. Gold is
    // judged by the shown health, so a golden heart not yet committed does not count.
    if (level && m_healthSprite)
        level->payPatientHearts(*this, count, m_healthSprite->getScreenX(), m_healthSprite->getScreenY(),
                                m_health.getShown() == GOLDEN_HEALTH);
}
