#pragma once
// Native values without a Lua face (images, image frames, objects with no table) reach scripts as
// their bare address in a light userdata, which holds no reference: a script may keep one past
// the object's end. Every address handed out is recorded here with a weak reference to what is
// there, so that an address coming back is looked up before anything behind it is touched; an
// address whose object has gone, or that was never handed out, finds nothing. One table per host;
// main thread only, as all Lua work.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace Tovan2
{

class Interface;

class LuaNativePointers
{
public:
    enum eState
    {
        Live,   // a recorded value that still lives
        Gone,   // recorded, and its object has ended since
        Unknown // never handed out (or swept after its end)
    };

    // Records the value for as long as it lives and gives the address scripts see for it: the
    // Interface part of an object, so that every way to one object meets one address. Null for none.
    template <class T> void* record(const std::shared_ptr<T>& value)
    {
        if (!value)
            return nullptr;
        using Plain = std::remove_cv_t<T>;
        Plain* pointer = const_cast<Plain*>(value.get());
        Interface* object = nullptr;
        if constexpr (std::is_base_of<Interface, Plain>::value)
            object = static_cast<Interface*>(pointer);
        void* address = object ? static_cast<void*>(object) : static_cast<void*>(pointer);
        add(address, Entry{std::weak_ptr<const void>(value), object, &typeid(Plain)});
        return address;
    }

    // What the address is; for a live one also its object, null when the value is no Interface.
    eState find(const void* address, Interface*& object) const;

    // The live value recorded at the address as a T: an Interface is narrowed by a dynamic cast;
    // any other value must have been recorded as a T itself. Empty otherwise.
    template <class T> std::shared_ptr<T> findShared(const void* address) const
    {
        const Entry* entry = entryOf(address);
        std::shared_ptr<const void> alive = entry ? entry->value.lock() : nullptr;
        if (!alive)
            return nullptr;
        T* typed = nullptr;
        if constexpr (std::is_base_of<Interface, T>::value)
            typed = dynamic_cast<T*>(entry->object);
        else if (*entry->type == typeid(T))
            typed = static_cast<T*>(const_cast<void*>(alive.get()));
        return typed ? std::shared_ptr<T>(std::const_pointer_cast<void>(alive), typed) : nullptr;
    }

    // Recorded addresses, ended ones included until the next sweep.
    size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::weak_ptr<const void> value;
        Interface* object;
        const std::type_info* type;
    };

    void add(const void* address, Entry entry);
    const Entry* entryOf(const void* address) const;

    std::unordered_map<const void*, Entry> m_entries;
    size_t m_sweepAt = 64;
};

} // namespace Tovan2
