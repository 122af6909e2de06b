/*
 * Keeps track of the characters at a station and of its stock, and reports changes to the scripts.
 * A character is listed as incoming by comeIn, moves to the occupants in enterCharacter and goes
 * in leaveCharacter. Each step updates the lists first and then runs the callbacks of the
 * character and the station; the first two also call the level and the event. The lists hold weak
 * references, so entries can go null and readers skip them. Because a script may end objects,
 * methods check again after callbacks before going on.
 */
#include "game/world/stations/Station.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/world/characters/Character.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/SoundPanned.h"
#include "game/world/stations/InWard.h"

#include <algorithm>

namespace
{

// The counter sprite stands centred on its point.
constexpr int kAnchorCenter = 4;

// A strong hold for the length of a callback sequence, so that a script that drops the object
// meanwhile cannot free it under us; null for an object nothing holds yet (it must not be freed
// by our release either).
template <class T> Tovan2::SmartPtr<T> holdWhileCalling(T* object)
{
    return Tovan2::WeakRef<T>(object).lock();
}

// A gone entry yields null, so it would match a null character; callers rule null out first.
template <class T> bool sameAs(const Tovan2::WeakRef<Character>& entry, const T* character)
{
    return entry.peek() == character;
}

// The list's size would also count entries whose character is gone.
int countLiving(const std::vector<Tovan2::WeakRef<Character>>& list)
{
    return static_cast<int>(std::count_if(
        list.begin(), list.end(), [](const Tovan2::WeakRef<Character>& entry) { return entry.peek(); }));
}

// Keeps the order of arrival. The pointers hold nothing, so they last only as long as something
// else keeps the characters alive.
std::vector<Character*> living(const std::vector<Tovan2::WeakRef<Character>>& list)
{
    std::vector<Character*> result;
    for (const Tovan2::WeakRef<Character>& entry : list)
        if (Character* character = entry.peek())
            result.push_back(character);
    return result;
}

// The entries of characters that are gone take no room.
void dropGone(std::vector<Tovan2::WeakRef<Character>>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Tovan2::WeakRef<Character>& entry) { return !entry.peek(); }),
               list.end());
}

// The level's or the event's callback, called only when the table holds a Lua-true value there.
void callWhenSet(const Tovan2::LuaVar& table, const char* name, Station* station, Character* character)
{
    if (!table.isTable() || !Tovan2::LuaVar(table[name]).toBool())
        return;
    table.callMethodField(name, station, character);
}

} // namespace

Station::Station()
{
    setLuaClass("Station");
    setAcceptingTasks(false);
}

Station::~Station()
{
    stopFaultySelectionBlink();
}

// Property nodes are ignored; a station takes its settings from the Lua description in set.
void Station::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void Station::set(const Tovan2::LuaVar& description)
{
    Object::set(description);
    if (!description.isTable())
        return;
    const Tovan2::LuaVar characterPos = description["characterPos"];
    if (characterPos.isTable())
        characterPos.readPoint(m_characterPos);
    description.readBool("characterPosRel", m_characterPosRelative);
    description.readString("stationIcon", m_stationIcon);
    description.readString("workStartSound", m_workStartSound);
    const Tovan2::LuaVar exitPos = description["exitPos"];
    // Falls back to the station's own position, which is why Object::set has to run before this.
    // The fallback applies on every set, so an earlier exit position does not survive a
    // description without one.
    if (exitPos.isTable())
        exitPos.readPoint(m_exitPos);
    else
        m_exitPos = getPosition();
    readStock(description);
}

void Station::readStock(const Tovan2::LuaVar& description)
{
    int value = 0;
    if (description.readInt("stockVal", value))
        m_stock.reset(value);
    int maximum = 0;
    if (description.readInt("maxStockVal", maximum))
        m_stock.limitTo(maximum);
    const Tovan2::LuaVar stockPos = description["stockPos"];
    // Without a position no counter is made, though the stock values above have been applied.
    if (!stockPos.isTable())
        return;
    Tovan2::Point_t<float> point(0.0f, 0.0f);
    stockPos.readPoint(point);
    // A description applied again replaces the counter instead of stacking a second one.
    if (m_stockSprite)
        m_stockSprite->setObsolete(true);
    // Without a level the counter is still created, just with no image.
    iLevelServices* level = currentLevelServices();
    m_stockSprite = Tovan2::SmartPtr<Tovan2::Sprite>(
        new Tovan2::Sprite(point.x, point.y, level ? level->getStockImage() : nullptr));
    m_stockSprite->setAnchor(kAnchorCenter);
    addChild(m_stockSprite.get());
    // The shown stock serves as the frame index: a stock of 3 picks frame 3.
    m_stockSprite->setFrame(m_stock.getShown());
}

bool Station::def_isInside(float x, float y)
{
    // The qualified call tests each occupant's own image and bypasses any override in Character.
    for (Character* occupant : getOccupants())
        if (occupant->SpriteExt::def_isInside(x, y))
            return true;
    return SpriteExt::def_isInside(x, y);
}

bool Station::onWorkStart(WorkTask* task)
{
    Object::onWorkStart(task);
    if (!m_workStartSound.empty())
        playSoundPanned(this, m_workStartSound, 1.0f, 1.0f);
    // The result is true whatever Object's version returned.
    return true;
}

void Station::onWorkFinish(WorkTask* task)
{
    Object::onWorkFinish(task);
    // Stays set until the next character enters.
    m_workDone = true;
}

bool Station::onClick()
{
    const Tovan2::LuaVar& table = getLuaTable();
    // A station without this function leaves the click unhandled, with no sound and no change of
    // selection.
    if (!table.isTable() || !Tovan2::LuaVar(table["addToStationTask"]).isCallable())
        return false;
    Tovan2::SmartPtr<Station> self = holdWhileCalling(this);
    // A script that returns false declines the click in the same way.
    if (!callLuaCallback("addToStationTask"))
        return false;
    playSoundPanned(this, CLICK_SOUND, 1.0f, 1.0f);
    // Looked up only after the callback, which may have ended the level.
    if (iLevelServices* level = currentLevelServices())
        level->resetSelectedObject();
    return true;
}

// The index counts living occupants: with the entries gone, A, B, index 0 is A. An index can
// therefore shift when a character ends.
Character* Station::getOccupant(int index)
{
    const std::vector<Character*> occupants = getOccupants();
    if (index < 0 || index >= static_cast<int>(occupants.size()))
        return nullptr;
    return occupants[static_cast<size_t>(index)];
}

bool Station::canPlace(Character* character)
{
    // A single lock closes the station to everyone, including characters it already lists.
    if (getLock().getLockCount() >= 1)
        return false;
    return !testPlacement(character);
}

void Station::onPlaceCharacter(Character* character)
{
    if (!character)
        return;
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable())
        return;
    const Tovan2::LuaVar animation = table["stationAnimation"];
    if (!animation.isString())
        return;
    // Passed on as it is when the table gives no frame time.
    int frameTime = -1;
    table.readInt("stationAnimationFrameTime", frameTime);
    character->playAnimationByName(animation.toString(), -1, -1, frameTime);
}

void Station::comeIn(Character* character)
{
    if (!character)
        return;
    Tovan2::SmartPtr<Station> self = holdWhileCalling(this);
    Tovan2::SmartPtr<Character> held = holdWhileCalling(character);
    // The strong hold is null for a character nothing holds yet; the weak reference then shows
    // after the script calls whether it still exists.
    Tovan2::WeakRef<Character> alive(character);
    dropGone(m_incoming);
    // Listed before the callbacks, so scripts that ask already find the character among the
    // incoming.
    m_incoming.emplace_back(character);
    character->callLuaCallback("onComeToStation", this);
    if (alive.peek())
        callLuaCallback("onComeIn", alive.peek());
    if (!alive.peek())
        return;
    callLevelAndEvent("onComeToStation", character);
}

// Does not check for room or locks: callers ask first, as CheckOutDesk::onObjectDrop does through
// acceptsDrop.
void Station::enterCharacter(Character* character)
{
    if (!character)
        return;
    Tovan2::SmartPtr<Station> self = holdWhileCalling(this);
    Tovan2::SmartPtr<Character> held = holdWhileCalling(character);
    Tovan2::WeakRef<Character> alive(character);
    auto incoming = std::find_if(m_incoming.begin(), m_incoming.end(),
                                 [character](const Tovan2::WeakRef<Character>& entry)
                                 { return sameAs(entry, character); });
    // A character may enter without having been announced by comeIn, for example when it is
    // dropped on a desk.
    if (incoming != m_incoming.end())
        m_incoming.erase(incoming);
    dropGone(m_occupants);
    m_occupants.emplace_back(character);
    character->callLuaCallback("onEnterStation", this);
    if (alive.peek())
        callLuaCallback("onPlace", alive.peek());
    // Comes before the check below, so the mark is cleared even if the scripts ended the
    // character.
    m_workDone = false;
    if (!alive.peek())
        return;
    callLevelAndEvent("onEnterStation", character);
}

// Returns false for a character that is not an occupant, including one that is only incoming. The
// exit position applies only if both coordinates are positive: (120, 300) moves the character, (0,
// 300) does not.
bool Station::leaveCharacter(Character* character)
{
    if (!character || !isOccupant(character))
        return false;
    Tovan2::SmartPtr<Station> self = holdWhileCalling(this);
    Tovan2::SmartPtr<Character> held = holdWhileCalling(character);
    Tovan2::WeakRef<Character> alive(character);
    // A coordinate of 0 or below means "no exit position": the character stays where it stands.
    if (m_exitPos.x > 0.0f && m_exitPos.y > 0.0f)
        character->setLocation(m_exitPos.x, m_exitPos.y);
    if (m_characterPosRelative)
        if (iLevelServices* level = currentLevelServices())
            level->addToWorld(character);
    // Removed before the callbacks, so scripts see the place as free and can fill it at once.
    removeOccupant(character);
    callLuaCallback("onLeave", character);
    // Looked up again before each further call, since the previous callback may have ended the
    // character.
    if (Character* still = alive.peek())
        still->callLuaCallback("onLeaveStation", this);
    if (Character* still = alive.peek())
        callLuaCallback("onLeaveCharacter", still);
    return true;
}

void Station::removeOccupant(Character* character)
{
    m_occupants.erase(std::remove_if(m_occupants.begin(), m_occupants.end(),
                                     [character](const Tovan2::WeakRef<Character>& entry)
                                     { return !entry.peek() || sameAs(entry, character); }),
                      m_occupants.end());
}

// Drops the character from both lists silently: no callback runs and it is not moved, in contrast
// to leaveCharacter.
void Station::forget(const Character* character)
{
    for (std::vector<Tovan2::WeakRef<Character>>* list : {&m_occupants, &m_incoming})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [character](const Tovan2::WeakRef<Character>& entry)
                                   { return !entry.peek() || sameAs(entry, character); }),
                    list->end());
}

void Station::forgetDeparted()
{
    // isInWard is false for every node when there is no level, so without this test all entries
    // would look departed and both lists would be emptied.
    if (!isInWard(this))
        return;
    for (std::vector<Tovan2::WeakRef<Character>>* list : {&m_occupants, &m_incoming})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [](const Tovan2::WeakRef<Character>& entry)
                                   { return !entry.peek() || !isInWard(entry.peek()); }),
                    list->end());
}

bool Station::isOccupant(const Character* character) const
{
    // The null test matters: a gone entry also peeks as null and would otherwise count as a match.
    return character && std::any_of(m_occupants.begin(), m_occupants.end(),
                                    [character](const Tovan2::WeakRef<Character>& entry)
                                    { return sameAs(entry, character); });
}

bool Station::isIncoming(const Character* character) const
{
    return character && std::any_of(m_incoming.begin(), m_incoming.end(),
                                    [character](const Tovan2::WeakRef<Character>& entry)
                                    { return sameAs(entry, character); });
}

// True means no room. With a maximum of 2 and a total of 2 a newcomer is refused, while a
// character already listed in either list passes. A null character is in neither, so it asks only
// whether the station is full.
bool Station::testPlacement(const Character* character) const
{
    return getTotalOccupants() >= m_maxOccupants && !isOccupant(character) && !isIncoming(character);
}

void Station::callOnPlaceCharacter(Character* character)
{
    callLuaCallback("onPlaceCharacter", character);
}

void Station::callOnLeaveCharacter(Character* character)
{
    callLuaCallback("onLeaveCharacter", character);
}

// Asks by the Lua name instead of calling the C++ method, so a script's own "canPlace" decides.
bool Station::callCanPlace(Character* character)
{
    return callLuaCallback("canPlace", character);
}

bool Station::callAcceptsMe(Character* character)
{
    return callLuaCallback("acceptsMe", character);
}

// Leaves the counter sprite alone; the visible number follows only when decDisplayStock runs.
void Station::decStock()
{
    m_stock.add(-1);
    callLuaCallback("onStockChange");
}

void Station::decDisplayStock()
{
    m_stock.commit(-1);
    showStockFrame();
    callLuaCallback("onDisplayStockChange");
}

void Station::resetStock()
{
    // Normally the stock returns to its maximum, but a clamped range such as 0 to -1 has no usable
    // maximum, so the minimum 0 is taken.
    const bool emptyRange = m_stock.isClamped() && m_stock.getMin() >= m_stock.getMax();
    m_stock.reset(emptyRange ? m_stock.getMin() : m_stock.getMax());
    showStockFrame();
    Tovan2::SmartPtr<Station> self = holdWhileCalling(this);
    Tovan2::WeakRef<Station> alive(this);
    callLuaCallback("onStockChange");
    // The first callback may have ended the station, and the hold above is null if nothing else
    // held it.
    if (alive.peek())
        callLuaCallback("onDisplayStockChange");
}

void Station::showStockFrame()
{
    // There is no counter unless a description gave "stockPos".
    if (m_stockSprite)
        m_stockSprite->setFrame(m_stock.getShown());
}

std::vector<Character*> Station::getOccupants() const
{
    return living(m_occupants);
}

std::vector<Character*> Station::getIncoming() const
{
    return living(m_incoming);
}

int Station::getNumOccupants() const
{
    return countLiving(m_occupants);
}

int Station::getNumIncoming() const
{
    return countLiving(m_incoming);
}

// The level's table comes first, then the event's, and the second is called only if both the
// station and the character outlived the first. Without a level neither is called.
void Station::callLevelAndEvent(const char* name, Character* character)
{
    iLevelServices* level = currentLevelServices();
    if (!level)
        return;
    Tovan2::WeakRef<Station> alive(this);
    Tovan2::WeakRef<Character> aliveCharacter(character);
    callWhenSet(level->getLevelLuaTable(), name, this, character);
    if (!alive.peek() || !aliveCharacter.peek())
        return;
    // The level's callback may have ended the level.
    if ((level = currentLevelServices()))
        callWhenSet(level->getEventLuaTable(), name, this, character);
}

std::shared_ptr<Tovan2::Factory> Station::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Station>>();
}
