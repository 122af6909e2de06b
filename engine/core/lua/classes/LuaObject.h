#pragma once
// The Lua face of a native object: one Lua table per object, whose raw field "__cpp" points back to
// the object and whose metatable is the Lua class of the object's class. When the object dies its
// destructor detaches the table, which then reads "<deleted>" under "__cpp" and has no class, so
// scripts that kept it see a dead object instead of reaching freed memory.
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/Interface.h"

#include <string>
#include <utility>

namespace Tovan2
{

class LuaDescriptionGuard;
class LuaState;

class LuaObject : public Interface
{
public:
    // Ends the object's name in its host, so that tables keeping it find no object.
    ~LuaObject() override;

    // The handle of the object's table; nil (or "no value") while the object has no Lua face.
    virtual LuaVar& getLuaTable() = 0;
    // Creates the object's table.
    virtual void createLuaTable() = 0;

    // The light userdata that names the object to the scripts of the host (see LuaObjectHandles),
    // given on first use; null while the object is named in another host that is still open.
    void* getLuaName(LuaState& host);

    // Declares the root class "LuaObject", which has no base.
    static void registerLuaClass(LuaState& host);

    // Gives the object's table the class of that name as its metatable ("getClass"); no class
    // when the script has none. Each constructor calls it, so the most derived class wins.
    void setLuaClass(const std::string& className);
    // Ends the Lua face; every destructor of a Lua-visible class calls it. "__cpp" becomes
    // "<deleted>", the metatable a new empty table, and the handle nil; the object's name finds
    // nothing from now on, wherever a script kept it.
    void detachFromLua();
    // Stores the callable "init" of the description as the table's "init"; a "setup" table of the
    // description is processed first the same way, so nested setups run innermost first. A setup
    // that comes back to a table of its own chain, or a chain deeper than a fixed limit, is
    // reported and cut there.
    void callSetup(const LuaVar& description);
    // Calls the table's method "copySetupTable" with the setup table (protected).
    void copySetupTable(const LuaVar& setup);

    // The value an object travels to scripts as: its table when it has one in the host, otherwise
    // a light userdata the host checks when it comes back (LuaState::pushNativePointer); nil for null.
    static LuaVar toLua(LuaState& host, Interface* object);

    // The text of a Lua value: for a table its "__cpp" is described, "<deleted>" for a dead object;
    // a native object that is a ToStringable gives its toString; anything else its engine text.
    // A class that is also a ToStringable names one of the two toString in its own scope.
    static std::string toString(const LuaVar& value);

    // Counts the object against what scripts may make (LuaMadeBounds) for as long as it lives.
    void holdMadeTicket(LuaMadeTicket ticket) { m_madeTicket = std::move(ticket); }

protected:
    LuaObject() = default;
    // A copy is another object: it gets a name of its own with its own table.
    LuaObject(const LuaObject& other) : Interface(other) {}
    LuaObject& operator=(const LuaObject&) { return *this; }

    // A new table in the host whose "__cpp" names this object (see LuaObjectHandles); "no value"
    // without a host or interpreter. For createLuaTable implementations.
    LuaVar makeLuaTable(LuaState* host);
    // The object's name in the host as a light userdata value, for an object that scripts see
    // without a table of its own; "no value" without a host or interpreter.
    LuaVar makeLuaName(LuaState* host);

private:
    void applySetup(const LuaVar& description, LuaDescriptionGuard& guard);
    // The object's name in the host, given on first use and kept until the object's end.
    void* nameIn(LuaState& host);
    void releaseName();
    void forgetFace(LuaState& host);

    LuaMadeTicket m_madeTicket;
    LuaHostLink* m_nameHost = nullptr;
    void* m_name = nullptr;
    // The table entered as this object's face in the host (see LuaObjectHandles).
    const void* m_face = nullptr;
};

} // namespace Tovan2
