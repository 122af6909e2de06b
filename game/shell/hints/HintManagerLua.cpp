// The Lua class "HintManager": each method takes one table, read by field name first and by
// position second, and turns named game events into hints.
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/Factory.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "game/level/CurrentLevel.h"
#include "game/level/Level.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/player/Player.h"
#include "game/shell/dialogs/DialogSupport.h"
#include "game/shell/hints/HintManager.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace
{

// What one named game event shows: the hint's number and whether its balloon has an OK. Where that
// is false the balloon is closed through its target, though openHint keeps the OK if there is no
// target.
struct EventHint
{
    const char* id;
    int32_t hint;
    bool showOkButton;
};

const EventHint EVENT_HINTS[] = {
    {"empty_robes", 0, true},
    {"fixed_nothing", 3, true},
    {"patient_sneeze", 4, true},
    {"first_gesture", 6, true},
    {"start_dance", 7, true},
    {"mix_n_match", 8, true},
    {"water_event", 10, true},
    {"flu_event", 11, true},
    {"coffee_machine", 12, false},
    {"drawing_table", 13, false},
    // The first hidden treat on screen introduces the things hidden in the ward.
    {"hidden_treat", 26, true},
};
// Only an arrow, no balloon.
constexpr const char* BALL_EVENT = "ball_event";
// Used only in the player's list of seen hints, so that the arrow comes once; no balloon opens
// under this number.
constexpr int32_t BALL_HINT = 9;
// "fixed_nothing" has something to say only while the paper stack lies in disorder.
constexpr const char* FIXED_NOTHING = "fixed_nothing";
constexpr const char* DISORDERED_PAPERS = "paper_stack_disordered";

// The one manager is the game's; the factory makes it for scripts that ask by class name.
class HintManagerFactory : public Tovan2::SharedFactory
{
public:
    void registerLuaClass(Tovan2::LuaState& host) override { HintManager::registerLuaClass(host); }
    std::shared_ptr<Tovan2::BaseObject> createFromLua(const Tovan2::LuaVar& /*description*/) override
    {
        // The description is ignored. Each call makes a separate manager with its own queue and
        // arrows, sharing nothing with the game's.
        return std::make_shared<HintManager>();
    }
    std::shared_ptr<Tovan2::BaseObject>
    createFromProperties(const std::shared_ptr<Tovan2::AbstractProperty>& /*node*/) override
    {
        return std::make_shared<HintManager>();
    }
};

// The world sprite behind a value (its table's "__cpp", or the object itself); null for anything else.
SpriteExt* spriteOf(const Tovan2::LuaVar& value)
{
    // A null interface casts to null, so callers need no check of their own.
    return dynamic_cast<SpriteExt*>(value.toInterface());
}

// The named field, else the positions in order, as a world sprite.
SpriteExt* readSprite(const Tovan2::LuaVar& table, const char* name, std::initializer_list<int> positions)
{
    // A named field that holds no world sprite does not end the search; the positions are tried
    // next.
    if (SpriteExt* sprite = spriteOf(table[name]))
        return sprite;
    for (int position : positions)
        if (SpriteExt* sprite = spriteOf(table.getAt(position)))
            return sprite;
    return nullptr;
}

bool readBool(const Tovan2::LuaVar& table, const char* name, std::initializer_list<int> positions, bool& out)
{
    if (table.readBool(name, out))
        return true;
    for (int position : positions)
        if (table.readBoolAt(position, out))
            return true;
    return false;
}

bool readText(const Tovan2::LuaVar& table, const char* name, std::initializer_list<int> positions,
              std::string& out)
{
    if (table.readString(name, out))
        return true;
    for (int position : positions)
        if (table.readStringAt(position, out))
            return true;
    return false;
}

void readNumber(const Tovan2::LuaVar& table, const char* name, int position, float& out)
{
    if (!table.readNumber(name, out))
        table.readNumberAt(position, out);
}

} // namespace

// The table is made on first use and then kept, so scripts see the same one each time.
Tovan2::LuaVar& HintManager::getLuaTable()
{
    if (!m_luaTable.isTable())
        createLuaTable();
    return m_luaTable;
}

void HintManager::createLuaTable()
{
    m_luaTable = makeLuaTable(Tovan2::engineLuaState());
}

// Reads the event's fields, treats the ball event apart, and looks the others up in EVENT_HINTS.
// The first row with the name settles it, and showHintAt then applies the usual checks, so a known
// event may still show nothing.
void HintManager::handle(const Tovan2::LuaVar& event)
{
    std::string id;
    if (!event.isTable() || !readText(event, "id", {1}, id))
    {
        Tovan2::logFault("HintManager: handle takes a table naming the event (\"id\"); nothing is shown\n");
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    readNumber(event, "x", 2, x);
    readNumber(event, "y", 3, y);
    // Position 2 serves both x and the sprite. {"flu_event", 400, 300} has no sprite and points at
    // that screen point, while {"flu_event", sprite} leaves x and y at 0 and so uses the sprite's
    // own balloon point.
    SpriteExt* sprite = readSprite(event, "sprite", {2});
    bool onlyOnce = true;
    event.readBool("onlyOnce", onlyOnce);
    bool force = false;
    event.readBool("force", force);
    const int tipIndex = event.readEnum("tip", tipNames);
    // A negative index means that no tip was read, and the corner is then chosen automatically.
    const int32_t tip = tipIndex < 0 ? TipAuto : tipIndex;

    if (id == BALL_EVENT)
    {
        Player* player = currentGamePlayer();
        // This event does not pass through showHint, so the switches and the player's list are
        // checked here. The event's x, y and force play no part.
        if (player && hintsSwitchedOn(*player) && player->canShowHint(BALL_HINT))
        {
            player->setNeverShowHint(BALL_HINT);
            placeArrow(ArrowDown, BALL_EVENT, sprite, 0.0f, 0.0f);
        }
        return;
    }
    for (const EventHint& row : EVENT_HINTS)
    {
        if (id != row.id)
            continue;
        if (id == FIXED_NOTHING)
        {
            Level* level = Level::getCurrent();
            // Leaves without a log line: an event with nothing to say is an ordinary case, not a
            // fault.
            if (!level || !level->objects().findSpriteExt(DISORDERED_PAPERS))
                return;
        }
        const std::string textId = TEXT_PREFIX + std::to_string(row.hint);
        // showHint would drop a hint without text silently; checking first lets the log name the
        // event.
        if (std::string text; !findOwnText(textId, text))
        {
            Tovan2::logFault("HintManager: the event \"%s\" has no tip text \"%s\"; nothing is shown\n",
                             Tovan2::logName(id).c_str(), textId.c_str());
            return;
        }
        showHintAt(sprite, row.hint, onlyOnce, row.showOkButton, tip, force, x, y);
        return;
    }
    Tovan2::logFault("HintManager: no tip answers the event \"%s\"; nothing is shown\n",
                     Tovan2::logName(id).c_str());
}

// Anything but a table gives the defaults: an unnamed arrow pointing down at (0, 0) in the current
// level.
Tovan2::LuaVar HintManager::placeArrowFromLua(const Tovan2::LuaVar& arguments)
{
    int32_t type = ArrowDown;
    Tovan2::GameNode* parent = nullptr;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    if (arguments.isTable())
    {
        const int typeIndex = arguments.readEnum("type", arrowNames);
        if (typeIndex >= 0)
            type = typeIndex;
        // Only a world sprite counts as a parent here; any other value becomes null, and
        // placeArrow turns to the current level.
        parent = spriteOf(arguments["parent"]);
        arguments.readString("name", name);
        arguments.readNumber("x", x);
        arguments.readNumber("y", y);
    }
    SpriteExt* arrow = placeArrow(type, name, parent, x, y);
    if (!arrow)
        return Tovan2::LuaVar(Tovan2::engineLuaState());
    return arrow->getLuaTable();
}

// A given arrow wins over an id. With neither, the id stays empty and every arrow goes, which is
// also what a call without a table does; the arrows pop out unless told otherwise.
void HintManager::removeArrowsFromLua(const Tovan2::LuaVar& arguments)
{
    bool animated = true;
    std::string id;
    SpriteExt* arrow = nullptr;
    if (arguments.isTable())
    {
        // Each value is looked for in both positions and picked by its type, so {"ball_event",
        // false} removes the arrows of that name at once.
        arrow = readSprite(arguments, "arrow", {1, 2});
        readBool(arguments, "animated", {1, 2}, animated);
        readText(arguments, "id", {1, 2}, id);
    }
    if (arrow)
        removeArrow(arrow, animated);
    else
        removeArrows(id, animated);
}

void HintManager::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class must exist before a class can be built on it, so it is registered here if
    // nobody has done so yet.
    if (!Tovan2::hasLuaClass(host, "LuaObject"))
        Tovan2::LuaObject::registerLuaClass(host);
    Tovan2::LuaVar managerClass = Tovan2::createCppClass(host, LUA_CLASS, "LuaObject");
    if (!managerClass.isTable())
        return;
    using Tovan2::bindMethod;
    // The quoted names are what scripts call, so renaming one breaks them even though the C++
    // still builds.
    bindMethod(managerClass, "handle", [](HintManager* self, Tovan2::LuaVar event) { self->handle(event); });
    bindMethod(managerClass, "placeArrow",
               [](HintManager* self, Tovan2::LuaVar arguments)
               { return self->placeArrowFromLua(arguments); });
    bindMethod(managerClass, "removeArrows",
               [](HintManager* self, Tovan2::LuaVar arguments) { self->removeArrowsFromLua(arguments); });
}

std::shared_ptr<Tovan2::SharedFactory> HintManager::createFactory()
{
    return std::make_shared<HintManagerFactory>();
}
