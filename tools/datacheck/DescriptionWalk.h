#pragma once
// The check's own reading of a description: every class, resource and text it names, found by a
// native walk of its tables. No script code runs in it (no metamethod is called, keys are named
// as the interpreter names them without their __tostring), so the walk is no call into the
// scripts and their call budget does not bound it: however large the description, the walk ends
// at its table limit.
#include "engine/core/lua/LuaVar.h"

#include <string>
#include <vector>

namespace datacheck
{

struct DescriptionEntry
{
    // "class", "text", "music" or a resource kind ("image", "sound", ...).
    std::string kind;
    std::string value;
    // The section a resource is looked up in; "" for none.
    std::string section;
    // The path below the description: ".key.key".
    std::string at;
};

struct DescriptionWalk
{
    std::vector<DescriptionEntry> entries;
    // More tables than the limit: those past it are not looked through.
    bool cut = false;
};

// Tables deeper than 32, met again, or standing for engine objects ("__cpp", "classname") are not
// entered.
DescriptionWalk walkDescription(const Tovan2::LuaVar& root, int tableLimit);

} // namespace datacheck
