#include "engine/scene/sprite/LuaImagePointers.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"

#include <lua.hpp>

namespace Tovan2
{

namespace
{

template <class T> LuaVar pushRecorded(LuaState* host, const std::shared_ptr<T>& value)
{
    if (!host || !host->getInterpreter())
        return LuaVar();
    if (!value)
        return LuaVar(host);
    lua_pushlightuserdata(host->getInterpreter(), host->getNativePointers().record(value));
    return LuaVar::popFromStack(host);
}

// The light userdata of the value itself, or of a table's raw "__cpp"; false when there is none.
bool readAddress(const LuaVar& value, bool tableAllowed, void*& address)
{
    LuaVar pointer = value;
    if (tableAllowed && value.isTable())
        pointer = value.getCpp();
    if (!pointer.isLightUserdata())
        return false;
    LuaState* host = pointer.getHost();
    LuaStackGuard guard(host);
    pointer.push();
    address = lua_touserdata(host->getInterpreter(), -1);
    return true;
}

// The host's check of the value's address, then the live value as a T; Other for nil, the null
// address and a live value of another kind.
template <class T>
LuaImagePointers::eLookup find(const LuaVar& value, bool tableAllowed, std::shared_ptr<T>& out)
{
    out.reset();
    if (value.isNil())
        return LuaImagePointers::Other;
    void* address = nullptr;
    if (!readAddress(value, tableAllowed, address))
        return LuaImagePointers::NotNative;
    LuaState& host = *value.getHost();
    LuaObject* face = nullptr;
    Interface* object = nullptr;
    if (!host.checkObject(address, face, object))
        return LuaImagePointers::Unknown;
    // Script objects are nodes, modifiers and the like; none of them is an image or a frame.
    if (face || !address)
        return LuaImagePointers::Other;
    out = host.getNativePointers().findShared<T>(address);
    return out ? LuaImagePointers::Found : LuaImagePointers::Other;
}

} // namespace

LuaVar LuaImagePointers::toLua(LuaState* host, const std::shared_ptr<Image>& image)
{
    return pushRecorded(host, image);
}

LuaVar LuaImagePointers::toLua(LuaState* host, const std::shared_ptr<ImageFrame>& frame)
{
    return pushRecorded(host, frame);
}

LuaImagePointers::eLookup LuaImagePointers::findImage(const LuaVar& value, std::shared_ptr<Image>& out)
{
    return find(value, true, out);
}

LuaImagePointers::eLookup LuaImagePointers::findImageFrame(const LuaVar& value,
                                                           std::shared_ptr<ImageFrame>& out)
{
    return find(value, false, out);
}

} // namespace Tovan2
