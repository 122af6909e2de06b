/*
 * Builds debug text from the run-time class name and the object's address. The two text methods
 * here differ only in the trailing blank and take both parts from the same helpers.
 */
#include "engine/core/object/ToStringable.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace Tovan2
{

namespace
{

std::string demangle(const char* name)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

void stripPrefix(std::string& text, const char* prefix)
{
    std::string start(prefix);
    if (text.compare(0, start.size(), start) == 0)
        text.erase(0, start.size());
}

} // namespace

std::string ToStringable::toString() const
{
    return getClassName() + " " + addressText() + " ";
}

std::string ToStringable::toDebugString() const
{
    return getClassName() + " " + addressText();
}

std::string ToStringable::getClassName() const
{
    std::string name = demangle(typeid(*this).name());
    stripPrefix(name, "class ");
    // The order matters: "class Tovan2::GameNode" must lose "class " first, or the namespace would
    // not be at the start.
    stripPrefix(name, "Tovan2::");
    return name;
}

std::string ToStringable::addressText() const
{
    // The whole object's address, whichever base this face is; 64-bit addresses keep every digit.
    const void* object = dynamic_cast<const void*>(this);
    char text[32];
    // Short addresses are padded with zeros: 0x1A2B prints as 0x00001A2B.
    std::snprintf(text, sizeof(text), "0x%08" PRIXPTR, reinterpret_cast<uintptr_t>(object));
    return text;
}

} // namespace Tovan2
