/*
 * Drives a care character from its Lua description through its ticks and state changes. The
 * description may bring a disease and parts of the profile; getProfile draws the rest from the Lua
 * table on demand. Each tick runs the base character first, then the double-heart gauge, the idle
 * animations and the walk sound. State changes decide whether the idle timer runs and whether a
 * gauge still showing its icon turns into a bonus. Base ticks and scripts can end the character,
 * so weak references are checked before members are used again.
 */
#include "game/care/characters/CareCharacter.h"

#include "engine/core/containers/Random.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/sound/SoundNode.h"
#include "engine/render/images/Image.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/SoundPanned.h"
#include "game/world/tasks/TaskSystem.h"

#include <cmath>
#include <limits>

namespace
{

// A value from the level's calculation as whole milliseconds; modifiers may give anything, so
// what is not a number counts as 0 and the rest stays inside the 32-bit range.
int32_t toMilliseconds(float value)
{
    // Without this test fmin would pass over the NaN and return the upper limit, giving the
    // longest possible time instead of 0.
    if (std::isnan(value))
        return 0;
    // The limits are applied in double because a float cannot hold 2147483647 exactly and would
    // round it up past the range. So 3e9 becomes 2147483647, and the cast then cuts fractions:
    // 1500.9 gives 1500.
    const double limited =
        std::fmax(std::fmin(static_cast<double>(value), std::numeric_limits<int32_t>::max()),
                  std::numeric_limits<int32_t>::min());
    return static_cast<int32_t>(limited);
}

// A Lua value read as text: strings and numbers; anything else is empty.
std::string asText(const Tovan2::LuaVar& value)
{
    return value.isString() || value.isNumber() ? value.asStdString() : std::string();
}

} // namespace

CareCharacter::CareCharacter()
{
    setLuaClass("CareCharacter");
    setFloaterPositionY(-130.0f);
}

CareCharacter::CareCharacter(const CareCharacter& other) : Character(other), m_profile(other.m_profile)
{
    // The copy gets a Disease object of its own instead of sharing the pointer with the original.
    if (other.m_disease)
        m_disease = std::make_shared<Disease>(*other.m_disease);
    setLuaClass("CareCharacter");
}

CareCharacter::~CareCharacter() = default;

void CareCharacter::set(const Tovan2::LuaVar& description)
{
    Character::set(description);
    if (description.isTable())
    {
        const Tovan2::LuaVar diseaseDesc = description["diseaseDesc"];
        Tovan2::iEngineContext* context = Tovan2::getEngineContext();
        Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
        // Without a context or factory the disease is skipped, but the profile keys below are
        // still read.
        if (diseaseDesc.isTable() && factory)
        {
            // If the description makes an object of another class, the cast gives null and the
            // present disease stays.
            if (auto made = std::dynamic_pointer_cast<Disease>(factory->createObjectFromLua(diseaseDesc)))
                setDisease(made);
        }
        description.readString("profileName", m_profile.name);
        description.readInt("profileAge", m_profile.age);
        description.readString("characterKind", m_profile.kind);
    }
    // Runs for a description that is no table as well, so the idle timer is armed after each call.
    rearmIdleTimer();
}

void CareCharacter::setDisease(const std::shared_ptr<Disease>& disease)
{
    m_disease = disease;
}

void CareCharacter::tick(int ms)
{
    // The base tick and the idle script may both destroy this object. The weak reference lives on
    // the stack, so it can still be asked afterwards, and no member may be touched before it has
    // been.
    Tovan2::WeakRef<CareCharacter> alive(this);
    Character::tick(ms);
    if (!alive.peek())
        return;
    tickDoubleHeartGauge(ms);
    tickIdleAnimation(ms);
    if (!alive.peek())
        return;

    Tovan2::SoundNode* walkSound = getWalkSoundNode();
    iCareLevelServices* level = Tovan2::findService<iCareLevelServices>();
    // A frozen level leaves the volume as it is; without a level service it is still brought up to
    // date.
    if (walkSound && walkSound->getVolume() != getWalkSoundVolume() && !(level && level->isLevelFrozen()))
        walkSound->setVolume(getWalkSoundVolume());
}

// An animation counts whether the character plays it itself or the level's task system holds one
// for it. Without a level or task system only the character's own animation decides.
bool CareCharacter::animationOrTaskAnimationRuns() const
{
    if (isPlayingAnimation())
        return true;
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    TaskSystem* system = level ? level->getTaskSystem() : nullptr;
    return system && system->hasAnimationFor(this);
}

void CareCharacter::tickDoubleHeartGauge(int ms)
{
    Timer& timer = m_doubleHeartTimer;
    // A negative duration means a gauge without end, which always passes here. Otherwise a timer
    // that has reached its duration is left alone, so the clean-up below is not repeated.
    if (!timer.isActive() || !(timer.getDuration() < 0 || timer.getTime() < timer.getDuration()))
        return;
    iCareLevelServices* level = Tovan2::findService<iCareLevelServices>();
    // The gauge stands still during animations and while the level adds no time, so the player
    // loses nothing of the bonus time then.
    if (animationOrTaskAnimationRuns() || !level || !level->needsToAddLevelTime())
        return;

    if (timer.update(ms))
    {
        // The sprites are also children of the overhead, so they are marked obsolete before the
        // pointers are dropped. With the icon pointer empty, starting work later brings no bonus.
        if (m_doubleHeartFill)
            m_doubleHeartFill->setObsolete(true);
        if (m_doubleHeartIcon)
            m_doubleHeartIcon->setObsolete(true);
        m_doubleHeartFill = nullptr;
        m_doubleHeartIcon = nullptr;
        return;
    }
    if (m_doubleHeartFill)
    {
        // The lower, still unspent part of the fill stays visible.
        const float drained = timer.getClampedFraction();
        const Tovan2::AnchorPoint& anchor = m_doubleHeartFill->getAnchor();
        const float width = m_doubleHeartFill->getWidth();
        const float height = m_doubleHeartFill->getHeight();
        // The rectangle is measured from the anchor, so the sprite's top edge lies at -anchor.y.
        // With a height of 80, an anchor.y of 40 and a quarter drained, the clip starts at -40 +
        // 20 = -20 and the top 20 units vanish.
        m_doubleHeartFill->setClipRect(-anchor.x, -anchor.y + drained * height, width, height);
    }
    if (m_doubleHeartIcon)
    {
        const int32_t left = timer.getDuration() < 0 ? 0 : timer.getDuration() - timer.getTime();
        const bool blinking = timer.getDuration() < 0 || left <= GAUGE_BLINK_FROM_MS;
        // With 900 ms left, 900 % 250 = 150 and the icon is hidden; with 800 ms left the remainder
        // is 50 and it shows. A gauge without end has left = 0, so its icon stays visible.
        m_doubleHeartIcon->setVisible(!blinking || left % GAUGE_BLINK_PERIOD_MS < GAUGE_BLINK_VISIBLE_MS);
    }
}

void CareCharacter::tickIdleAnimation(int ms)
{
    // The timer is not advanced while an animation runs, so the wait counts quiet time alone.
    if (!m_idleTimer.isActive() || animationOrTaskAnimationRuns())
        return;
    m_idleTimer.update(ms);
    // A negative duration never plays an idle animation; a duration of 0 plays one on the next
    // tick without a running animation.
    if (m_idleTimer.getDuration() < 0 || m_idleTimer.getTime() < m_idleTimer.getDuration())
        return;
    Tovan2::WeakRef<CareCharacter> alive(this);
    const Tovan2::LuaVar table = getLuaTable();
    if (table.isTable())
        table.callMethodField("playIdleAnimation");
    // The script may have ended the character.
    if (alive.peek())
        rearmIdleTimer();
}

// Switches the timer on again, since other states may have stopped it, and starts a new wait from
// zero. When both limits are equal or there is no random source, the maximum is used as it stands.
void CareCharacter::rearmIdleTimer()
{
    m_idleTimer.setActive(true);
    const int32_t high = toMilliseconds(calcValue("idleAnimTimeoutMax", 0.0f));
    const int32_t low = toMilliseconds(calcValue("idleAnimTimeoutMin", 0.0f));
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    m_idleTimer.setDuration(low == high || !random ? high : random->nextInt(low, high));
    m_idleTimer.reset();
}

const CharacterProfile& CareCharacter::getProfile()
{
    // Once filled, the profile is returned unchanged, so the random name and age are not drawn
    // anew on each request.
    if (m_profile.isFilled())
        return m_profile;
    const Tovan2::LuaVar table = getLuaTable();
    // Without a Lua table nothing is filled in, and a later call tries again.
    if (!table.isTable())
        return m_profile;
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();

    const Tovan2::LuaVar names = table["profileNames"];
    if (names.isTable() && random)
    {
        // With three names the draw is scaled to 30000: a draw of 15000 gives 15000 / 10000 + 1 =
        // 2, the second entry.
        const int count = names.countElements();
        // Every entry equally likely, the list read as 1 ... n.
        const int index = random->nextInt(0, count * 10000) / 10000 + 1;
        m_profile.name = asText(names.getAt(index));
    }

    const Tovan2::LuaVar age = table["age"];
    // A fixed age wins over the range. toMilliseconds serves here for its handling of NaN and of
    // the 32-bit range; no time is meant.
    if (age.isNumber())
        m_profile.age = toMilliseconds(static_cast<float>(age.toNumber()));
    else if (random)
    {
        const Tovan2::LuaVar minAge = table["minAge"];
        const Tovan2::LuaVar maxAge = table["maxAge"];
        // A missing limit counts as 0, so a table with maxAge alone draws from 0 upwards.
        const double low = minAge.isNumber() ? minAge.toNumber() : 0.0;
        const double high = maxAge.isNumber() ? maxAge.toNumber() : 0.0;
        const double m = random->nextFloat(0.0f, 1.0f);
        // The smooth step of an even draw: flat at both ends, so the ages gather there a little.
        const double weight = (3.0 - 2.0 * m) * m * m;
        // With limits 20 and 60 and m = 0.25 the weight is 2.5 * 0.0625 = 0.15625, so the age is
        // 20 + 6.25, rounded to 26.
        m_profile.age = toMilliseconds(static_cast<float>(std::round(low + (high - low) * weight)));
    }

    table.readString("gender", m_profile.gender);
    table.readString("skinColor", m_profile.skinColor);
    table.readString("hairColor", m_profile.hairColor);
    return m_profile;
}

void CareCharacter::onStateEnter(const std::string& newState, const std::string& previousState)
{
    Character::onStateEnter(newState, previousState);
    // A name that is no ward state gives an empty optional, which equals none of the states below
    // and ends in the last branch.
    const std::optional<PatientState> state = patientStateByName(newState);
    if (newState.empty() || state == PatientState::IDLE || state == PatientState::WAITING_AT_CHECKOUT)
        rearmIdleTimer();
    else if (state == PatientState::WORKING_IN_STATION)
    {
        // playDoubleHeartBonus uses the icon without checking it, so this test must stay. The idle
        // timer is left as it was in this state.
        if (m_doubleHeartIcon)
            playDoubleHeartBonus();
    }
    else
        m_idleTimer.setActive(false);
}

bool CareCharacter::releasesQueueSpotOnWalk()
{
    // Before a first state is set the optional is empty, all comparisons fail and the queue spot
    // is kept.
    const std::optional<PatientState> state = getPatientState();
    return state == PatientState::LEAVING_ON_ENTER || state == PatientState::LEAVING ||
           state == PatientState::WALKING_TO_STATION || state == PatientState::DROOL;
}

void CareCharacter::setState(const std::string& name)
{
    // The name is checked before the base class sees it, so a refused name triggers no state
    // change at all.
    if (!patientStateByName(name))
    {
        Tovan2::logFault("CareCharacter \"%s\": no state \"%s\"; it stays \"%s\"\n",
                         Tovan2::logName(getName()).c_str(), Tovan2::logName(name).c_str(),
                         Tovan2::logName(getState()).c_str());
        return;
    }
    Character::setState(name);
}

void CareCharacter::setState(PatientState state)
{
    // Goes straight to the base class: the name comes from the enum, so the check of the text
    // version is not needed.
    Character::setState(patientStateName(state));
}

std::optional<PatientState> CareCharacter::getPatientState() const
{
    return patientStateByName(getState());
}

void CareCharacter::playPositiveSound()
{
    const Tovan2::LuaVar table = getLuaTable();
    if (!table.isTable())
        return;
    const Tovan2::LuaVar function = table["getRandomPositiveSoundId"];
    if (function.isNil())
        return;
    // The table is passed as the script function's self. A result that is neither text nor number
    // becomes empty and plays nothing.
    const std::string id = asText(function.callFirst(table));
    if (!id.empty())
        playSoundPanned(this, id, 1.0f, 1.0f);
}

void CareCharacter::onPositionChanged()
{
    Character::onPositionChanged();
    SpriteExt* shadow = getShadow();
    if (!shadow)
        return;
    const std::string& animation = getCurrentAnimation();
    // "SIT_" and "LAY_" must stand at the start, while "YOGA" may stand anywhere in the name. A
    // name such as "SITUP" therefore keeps its shadow.
    const bool sitsOrLies = animation == "SIT" || animation == "LAY" || animation == "WEIGHING" ||
                            animation.find("YOGA") != std::string::npos || animation.rfind("LAY_", 0) == 0 ||
                            animation.rfind("SIT_", 0) == 0;
    // Set in both directions, so the shadow comes back with the first position change after the
    // character has got up.
    shadow->setVisible(!sitsOrLies);
}

void CareCharacter::updateShadow()
{
    Character::updateShadow();
    // Fetched after the base call, which may have changed the shadow.
    if (SpriteExt* shadow = getShadow())
    {
        shadow->setAnchor(Tovan2::AnchorPoint::Center);
        shadow->setPivot(Tovan2::AnchorPoint::Center);
    }
}

std::shared_ptr<Tovan2::Factory> CareCharacter::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<CareCharacter>>();
}
