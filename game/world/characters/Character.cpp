/*
 * Works out how a walking character looks, sounds and moves at a given moment, from its own
 * fields, the station it is in and the place it holds in a queue. The base speed passes through
 * the modifiers of calcValue and the vertical multiplier in getWalkSpeed, and
 * getAnimationFrameTime turns the result into frame timing. Direction and emotion are parts of the
 * image name, so their setters replay the current animation. The walk sound node lives from
 * startWalkSound until dropWalkSound or the destructor, and tick adjusts it in between.
 */
#include "game/world/characters/Character.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/LogName.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundNode.h"
#include "engine/media/sound/SoundServices.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/queue/QueueSpot.h"
#include "game/world/stations/Station.h"
#include "game/world/tasks/Task.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Indexed by eDirection, so the order has to match the enum and directionNames.
constexpr const char* kDirectionSuffixes[Character::DIRECTION_COUNT] = {"#UP", "#DOWN", "#LEFT", "#RIGHT"};

iLevelServices* anyLevelServices()
{
    return Tovan2::findService<iLevelServices>();
}

// A number under the name in the object's table "table"; false when there is none.
bool readModifier(const Tovan2::LuaVar& objectTable, const char* table, const std::string& name, float& out)
{
    if (!objectTable.isTable())
        return false;
    const Tovan2::LuaVar modifiers = objectTable[table];
    if (!modifiers.isTable())
        return false;
    const Tovan2::LuaVar value = modifiers[name];
    if (!value.isNumber())
        return false;
    out = static_cast<float>(value.toNumber());
    return true;
}

// The sprite's own multiplier, then its own adder, for the value of the name.
float applyValueModifiers(SpriteExt* object, const std::string& name, float value)
{
    const Tovan2::LuaVar& table = object->getLuaTable();
    float modifier = 0.0f;
    // Multiplying comes first: 200 with a multiplier of 0.5 and an adder of 30 gives 130, where
    // the other order would give 115.
    if (readModifier(table, "valueMultipliers", name, modifier))
        value *= modifier;
    if (readModifier(table, "valueAdders", name, modifier))
        value += modifier;
    return value;
}

// The world sprite or object a queue place stands for, while it lives.
SpriteExt* placeSprite(const QueuePosition& position)
{
    const Target target = position.getTarget();
    if (Object* object = target.asObject())
        return object;
    return target.asSprite();
}

// The object a queue place stands for, while it lives.
Object* placeObject(const QueuePosition& position)
{
    // The cast passes a null sprite through as null, so an empty place needs no check of its own.
    return dynamic_cast<Object*>(placeSprite(position));
}

float clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

const char* const Character::directionNames[Character::DIRECTION_COUNT] = {"up", "down", "left", "right"};

int Character::directionByName(const std::string& name)
{
    // The match is exact, case included: "Up" gives -1.
    for (int i = 0; i < DIRECTION_COUNT; ++i)
        if (name == directionNames[i])
            return i;
    return -1;
}

Character::Character()
{
    applyCharacterLook();
}

// The flag for a refused tick is not copied, so a clone tells its own refusal once. The shared
// queue spot lasts until both characters have let go of it.
Character::Character(const Character& other)
    : Object(other), m_state(other.m_state), m_previousState(other.m_previousState),
      m_emotion(other.m_emotion), m_direction(other.m_direction), m_walkSpeed(other.m_walkSpeed),
      m_walkFrameDistanceHor(other.m_walkFrameDistanceHor),
      m_walkFrameDistanceVer(other.m_walkFrameDistanceVer), m_queueSpot(other.m_queueSpot),
      m_verticalWalkMultiplier(other.m_verticalWalkMultiplier), m_station(other.m_station),
      m_soundVariation(other.m_soundVariation), m_walkSoundVolume(other.m_walkSoundVolume)
{
    applyCharacterLook();
}

Character::~Character()
{
    // Giving a spot back sorts its queue, so it happens here, while the character's members still
    // exist.
    m_queueSpot.reset();
    if (m_walkSoundNode)
    {
        m_walkSoundNode->stop(false);
        m_walkSoundNode->setObsolete(true);
        m_walkSoundNode = nullptr;
    }
}

void Character::applyCharacterLook()
{
    setLuaClass("Character");
    setAnchor(7);
    setDefaultAnimation("IDLE");
    setDefaultSection("characters");
    // The animation is replayed only when this call really switches mirroring on; otherwise it
    // runs on undisturbed.
    if (!getMirrorLeft())
    {
        setMirrorLeft(true);
        replayCurrentAnimation();
    }
}

void Character::set(const Tovan2::LuaVar& description)
{
    Object::set(description);
    if (description.isTable())
    {
        description.readNumber("walkFrameDistanceHor", m_walkFrameDistanceHor);
        description.readNumber("walkFrameDistanceVer", m_walkFrameDistanceVer);
        description.readNumber("walkSpeed", m_walkSpeed);
        description.readString("emotion", m_emotion);
        description.readNumber("verticalWalkMultiplier", m_verticalWalkMultiplier);
        std::string direction;
        // An unknown name is ignored and the present direction stays; without the check, -1 would
        // reach setDirection.
        if (description.readString("direction", direction) && directionByName(direction) >= 0)
            setDirection(directionByName(direction));
    }
    // Drawn even when the description is no table; updateWalkSound multiplies the pitch by it.
    m_soundVariation = Tovan2::getRandom()->nextFloat(0.9f, 1.3f);
}

void Character::refuseTick(double ms)
{
    if (m_refusedTickTold)
        return;
    // Told once, at the calling script's line: a script's onTick hands the same number every frame.
    m_refusedTickTold = true;
    Tovan2::acceptScriptTime(ms, Tovan2::ScriptTimeKind::Tick,
                             "Character: \"" + Tovan2::logName(getName()) + "\" is ticked by");
}

void Character::tick(int ms)
{
    // The base goes first, so the sound is placed by the position the character has after this
    // tick.
    Object::tick(ms);
    if (m_walkSoundNode)
        updateWalkSound();
}

void Character::updateWalkSound()
{
    // A speed of 100 gives 0.9, 200 gives 1.05 and 300 gives 1.2. The base speed is used, so
    // modifiers of a station or queue do not change the pitch.
    const float speedFactor = (m_walkSpeed - 100.0f) / 200.0f * 0.3f + 0.9f;
    const float height = static_cast<float>(Tovan2::getSoundServices().getGameWindowHeight());
    const float y = getY();
    // Without a known window the character counts as at the bottom.
    const float heightFactor = height > 0.0f ? clamp01((height - y) / height) : 0.0f;
    // The pitch rises towards the top of the window: at a height of 800 and a y of 200 the factor
    // is 0.75, which gives 0.75 * 0.4 + 0.9 = 1.2.
    m_walkSoundNode->setPitch((heightFactor * 0.4f + 0.9f) * m_soundVariation * speedFactor);
    m_walkSoundNode->setPanning(calcSoundPan(getScreenX()));
    const float x = getX();
    // Four ramps, each 90 units wide, are multiplied. Across, the volume is 0 at x = -60, full
    // from 30 to 994 and 0 again at 1084; down, it is full from 30 to 738 and 0 at 828. At x = -15
    // and y = 400 it is 0.5.
    m_walkSoundVolume = clamp01((x + 60.0f) / 90.0f) * clamp01((1084.0f - x) / 90.0f) *
                        clamp01((y + 60.0f) / 90.0f) * clamp01((828.0f - y) / 90.0f);
}

float Character::calcValue(const std::string& name, float defaultValue)
{
    float value = SpriteExt::calcValue(name, defaultValue);
    // Each stage works on the result of the one before: station, then the queue place's sprite,
    // then the queue's desk. A base of 200 with a station adder of 50 and a desk multiplier of 0.5
    // gives 125.
    if (Station* station = getStation())
        value = applyValueModifiers(station, name, value);
    // The local shared pointer keeps the place alive until the end of the call.
    const std::shared_ptr<QueuePosition> position = m_queueSpot ? m_queueSpot->getPosition() : nullptr;
    if (position)
    {
        if (SpriteExt* sprite = placeSprite(*position))
            value = applyValueModifiers(sprite, name, value);
        iLevelServices* level = anyLevelServices();
        if (Object* desk = level ? level->findDeskForQueue(position->getQueue()) : nullptr)
            value = applyValueModifiers(desk, name, value);
    }
    return value;
}

std::string Character::calcImageName(const std::string& animation)
{
    std::string name = SpriteExt::calcImageName(animation);
    // A direction outside the enum adds no suffix.
    if (m_direction >= 0 && m_direction < DIRECTION_COUNT)
        name += kDirectionSuffixes[m_direction];
    // The emotion comes after the direction. With the emotion "happy", a walk to the left ends in
    // "#LEFT#happy", an idle look to the left in "#LEFT" and an idle look down in "#DOWN#happy".
    if (!m_emotion.empty() && (animation != "IDLE" || m_direction == DIRECTION_DOWN))
        name += "#" + m_emotion;
    return name;
}

int Character::getAnimationFrameTime(const std::string& animation)
{
    // The text may stand anywhere in the name; animations without it keep the default frame time.
    if (animation.find("WALK") == std::string::npos)
        return getDefaultFrameTime();
    const bool sideways = m_direction == DIRECTION_LEFT || m_direction == DIRECTION_RIGHT;
    float distance = sideways ? m_walkFrameDistanceHor : m_walkFrameDistanceVer;
    // Only sideways walks look into the object's own list, under the key "RUN" or the emotion. A
    // missing or non-numeric entry leaves the horizontal distance in use.
    if (sideways)
    {
        const std::string kind = getWalkAnimation();
        const Tovan2::LuaVar& table = getLuaTable();
        if (!kind.empty() && table.isTable())
        {
            const Tovan2::LuaVar list = table["walkFrameDistanceList"];
            if (list.isTable())
            {
                const Tovan2::LuaVar value = list[kind];
                if (value.isNumber())
                    distance = static_cast<float>(value.toNumber());
            }
        }
    }
    // A speed that modifiers bring to zero or below would give no frame time at all.
    const float speed = usableWalkSpeed(getWalkSpeed());
    // Milliseconds per frame: a distance of 12 at a speed of 200 gives 60, and a distance of 6
    // gives 30. The fraction is dropped.
    const double frameTime = std::trunc(static_cast<double>(distance) * 1000.0 / speed);
    // The speed is finite and above zero by now, so this catches a distance that is infinite or
    // not a number.
    if (!std::isfinite(frameTime))
        return getDefaultFrameTime();
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    return static_cast<int>(std::clamp(frameTime, -2147483648.0, 2147483647.0));
}

void Character::updateAnchor()
{
    setAnchor(getWidth() * 0.5f, getFloor() + getHeight());
}

void Character::onCreate()
{
    if (getBaseAnimation().empty())
        return;
    playAnimationByName("WALK", -1, -1, -1);
    // setDirection does nothing when the direction stays the same, so each call here names another
    // direction than the one before; that makes every turn load its walk images.
    setDirection(DIRECTION_UP);
    setDirection(DIRECTION_DOWN);
    setDirection(DIRECTION_RIGHT);
    setDirection(DIRECTION_DOWN);
    playAnimationByName(getDefaultAnimation(), getCycles(), -1, -1);
}

void Character::onTaskFinished(Task* task)
{
    // A character that still holds a queue spot keeps its present pose and direction.
    if (!task || !task->getPlayDefaultAnimationOnFinish() || m_queueSpot)
        return;
    playAnimationByName(getDefaultAnimation(), getCycles(), -1, -1);
    setDirection(DIRECTION_DOWN);
}

Target Character::getWorkTarget()
{
    if (Station* station = getStation())
        return station->getWorkTarget();
    if (Station* station = queuedStation())
        return Target::atPoint(station->getWorkPos());
    iLevelServices* level = anyLevelServices();
    Grid* grid = level ? level->getLevelGrid() : nullptr;
    const Tovan2::Point_t<float> position = getPosition();
    // Without a level, a grid or a cell there, the target is made from a null node.
    return Target::ofGridNode(grid ? grid->nodeAt(position.x, position.y) : nullptr);
}

Target Character::getQueueSpotTarget()
{
    if (Station* station = queuedStation())
        return Target::atPoint(station->getExitPos());
    return Target::ofQueueSpot(m_queueSpot.get());
}

Station* Character::queuedStation() const
{
    const std::shared_ptr<QueuePosition> position = m_queueSpot ? m_queueSpot->getPosition() : nullptr;
    if (!position)
        return nullptr;
    // Null as well when the place stands for something other than a station. This is the station
    // queued for, not the one getStation returns.
    return dynamic_cast<Station*>(placeObject(*position));
}

void Character::setEmotion(const std::string& emotion)
{
    // Setting the same emotion again must not restart the running animation.
    if (emotion == m_emotion)
        return;
    m_emotion = emotion;
    replayCurrentAnimation();
}

std::string Character::getWalkAnimation()
{
    // A running base animation hides the emotion here, so its frame distance is looked up under
    // "RUN" whatever the mood.
    if (getBaseAnimation().find("_RUN") != std::string::npos)
        return "RUN";
    return m_emotion;
}

void Character::setDirection(int direction)
{
    if (direction == m_direction)
        return;
    // Set before the replay, because calcImageName reads it to pick the new images.
    m_direction = direction;
    const int framesBefore = getFrameCount() - 1;
    // The phase is the share of the cycle already played. Frame 3 of 7 gives 3 / 6 = 0.5, which
    // becomes frame 4 in a cycle of 9. An animation of one frame counts as phase 0, which avoids a
    // division by zero.
    const float phase =
        framesBefore > 0 ? static_cast<float>(getFrame()) / static_cast<float>(framesBefore) : 0.0f;
    replayCurrentAnimation();
    if (getCurrentAnimation() == "WALK")
        setFrame(static_cast<int>(static_cast<float>(getFrameCount() - 1) * phase));
}

void Character::createQueueSpot(const std::shared_ptr<QueuePosition>& position)
{
    // A new spot on the place the character holds already: the old one goes first, or the place
    // would be taken. Otherwise the new place is taken before the old spot goes: giving a spot
    // back sorts its queue, which could move another character onto the new place.
    if (m_queueSpot && position && m_queueSpot->getPosition() == position)
        m_queueSpot.reset();
    std::shared_ptr<QueueSpot> taken = QueueSpot::take(this, position);
    // The result replaces the old spot whatever it is; if it is null, the character holds no spot
    // afterwards.
    m_queueSpot = std::move(taken);
}

void Character::resetQueueSpot()
{
    m_queueSpot.reset();
}

void Character::playIdle(int /*index*/)
{
    // Turned first, so that the default animation starts with the images facing down.
    setDirection(DIRECTION_DOWN);
    playAnimationByName(getDefaultAnimation(), getCycles(), -1, -1);
}

void Character::onEnterStation(Station* station)
{
    m_station = station;
}

void Character::onLeaveStation(Station* /*station*/)
{
    // The link is cleared whichever station is passed, so in a move between stations the old one
    // has to be left before the new one is entered.
    m_station = nullptr;
}

std::string Character::getWalkSoundId()
{
    return "SND_WALK_" + m_walkSound;
}

Station* Character::getStation() const
{
    return m_station.peek();
}

void Character::setState(const std::string& state)
{
    // A hook may end the character; what is left to do is then skipped.
    Tovan2::WeakRef<Character> alive(this);
    // Copied because the argument may refer to m_state itself, for instance through getState, and
    // because a hook may set the state again.
    const std::string newState = state;
    if (!m_state.empty())
    {
        const std::string oldState = m_state;
        getLuaTable().callMethodField("onStateLeave", oldState, newState);
        if (!alive.peek())
            return;
    }
    // The fields change between the two hooks: getState still gives the old state during
    // "onStateLeave" and gives the new one during "onStateEnter".
    m_previousState = m_state;
    m_state = newState;
    if (!m_state.empty())
    {
        const std::string previous = m_previousState;
        getLuaTable().callMethodField("onStateEnter", newState, previous);
    }
}

float Character::getWalkSpeed()
{
    // The vertical multiplier applies after all modifiers: a calculated 200 with a multiplier of
    // 0.8 gives 160 facing up. The result may be zero or negative, so code that divides by it goes
    // through usableWalkSpeed.
    float speed = calcValue("walkSpeed", m_walkSpeed);
    if (m_direction == DIRECTION_UP || m_direction == DIRECTION_DOWN)
        speed *= m_verticalWalkMultiplier;
    return speed;
}

void Character::startWalkSound()
{
    if (m_walkSound.empty())
        return;
    // An existing node is resumed even if the sound name has changed since; a new name is heard
    // only after dropWalkSound.
    if (m_walkSoundNode)
    {
        m_walkSoundNode->setPaused(false);
        return;
    }
    const std::string id = getWalkSoundId();
    if (id.empty())
        return;
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    std::shared_ptr<Tovan2::Sound> sound =
        resources ? resources->getContentAs<Tovan2::Sound>(id + ":sound") : nullptr;
    m_walkSoundNode = Tovan2::SmartPtr<Tovan2::SoundNode>(new Tovan2::SoundNode(sound));
    // Starts with the node's own values; the next tick sets pitch and panning for the character's
    // position.
    m_walkSoundNode->play(m_walkSoundNode->getVolume(), m_walkSoundNode->getPanning(),
                          m_walkSoundNode->getPitch(), true);
}

void Character::pauseWalkSound()
{
    if (m_walkSoundNode)
        m_walkSoundNode->setPaused(true);
}

void Character::dropWalkSound()
{
    // The member is emptied before the sound stops, so anything that runs during the stop finds no
    // walk sound here.
    Tovan2::SmartPtr<Tovan2::SoundNode> sound = std::move(m_walkSoundNode);
    m_walkSoundNode = nullptr;
    if (!sound)
        return;
    sound->stop(true);
    sound->setObsolete(true);
}

std::shared_ptr<Tovan2::Factory> Character::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Character>>();
}

float Character::usableWalkSpeed(float speed)
{
    // Written as a negation because a comparison with a value that is not a number is false; a
    // plain "speed < MIN_WALK_SPEED" would let it through. A speed of -5 gives 0.01.
    if (!(speed >= MIN_WALK_SPEED))
        return MIN_WALK_SPEED;
    // Brings infinity down to the largest float.
    return std::min(speed, std::numeric_limits<float>::max());
}
