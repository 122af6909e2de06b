#include "engine/scene/sprite/LuaImagePointers.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/lua/classes/LuaObjectHandles.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"

#include <lua.hpp>

#include <unordered_map>

namespace Tovan2
{

namespace
{

// Addresses handed out, each with a weak reference to what was there. A reused address is simply
// recorded again; an entry whose object is gone is swept once the table has doubled.
template <class T> class AddressBook
{
public:
    void record(const void* address, const std::shared_ptr<T>& object)
    {
        m_entries[address] = object;
        if (m_entries.size() >= m_sweepAt)
        {
            for (auto it = m_entries.begin(); it != m_entries.end();)
                it = it->second.expired() ? m_entries.erase(it) : std::next(it);
            m_sweepAt = 2 * m_entries.size() + 64;
        }
    }

    // The live object recorded at the address; empty when there is none.
    std::shared_ptr<T> find(const void* address) const
    {
        auto it = m_entries.find(address);
        return it == m_entries.end() ? nullptr : it->second.lock();
    }

    size_t size() const { return m_entries.size(); }

private:
    std::unordered_map<const void*, std::weak_ptr<T>> m_entries;
    size_t m_sweepAt = 64;
};

AddressBook<Image>& images()
{
    static AddressBook<Image> book;
    return book;
}

AddressBook<ImageFrame>& frames()
{
    static AddressBook<ImageFrame> book;
    return book;
}

// The address scripts see for an image: its Interface part, as for any other native object.
const void* addressOf(const Image* image)
{
    return static_cast<const Interface*>(image);
}

LuaVar pushAddress(LuaState* host, const void* address)
{
    if (!host || !host->getInterpreter())
        return LuaVar();
    if (!address)
        return LuaVar(host);
    lua_pushlightuserdata(host->getInterpreter(), const_cast<void*>(address));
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

// A script object's name: the living object it names, if any.
LuaObject* findNamed(const LuaVar& value, void* address)
{
    LuaState* host = value.getHost();
    return host ? host->getObjectHandles().find(address) : nullptr;
}

} // namespace

LuaVar LuaImagePointers::toLua(LuaState* host, const std::shared_ptr<Image>& image)
{
    if (image)
        images().record(addressOf(image.get()), image);
    return pushAddress(host, image ? addressOf(image.get()) : nullptr);
}

LuaVar LuaImagePointers::toLua(LuaState* host, const std::shared_ptr<ImageFrame>& frame)
{
    if (frame)
        frames().record(frame.get(), frame);
    return pushAddress(host, frame.get());
}

LuaImagePointers::eLookup LuaImagePointers::findImage(const LuaVar& value, std::shared_ptr<Image>& out)
{
    out.reset();
    if (value.isNil())
        return Other;
    void* address = nullptr;
    if (!readAddress(value, true, address))
        return NotNative;
    if (!address)
        return Other;
    if (LuaObjectHandles::isName(address))
    {
        // Script objects are nodes, modifiers and the like; a dead name is stale.
        LuaObject* object = findNamed(value, address);
        if (!object)
            return Unknown;
        if (auto* image = dynamic_cast<Image*>(object))
            out = image->sharedAs<Image>();
        return out ? Found : Other;
    }
    if ((out = images().find(address)))
        return Found;
    return frames().find(address) ? Other : Unknown;
}

LuaImagePointers::eLookup LuaImagePointers::findImageFrame(const LuaVar& value,
                                                           std::shared_ptr<ImageFrame>& out)
{
    out.reset();
    if (value.isNil())
        return Other;
    void* address = nullptr;
    if (!readAddress(value, false, address))
        return NotNative;
    if (!address)
        return Other;
    if (LuaObjectHandles::isName(address))
        return findNamed(value, address) ? Other : Unknown;
    if ((out = frames().find(address)))
        return Found;
    return images().find(address) ? Other : Unknown;
}

size_t LuaImagePointers::recordedCount()
{
    return images().size() + frames().size();
}

} // namespace Tovan2
