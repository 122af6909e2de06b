#pragma once
// Descriptions out of the scripts' reach: a copy of the entries a table of Lua descriptions held
// when it was sealed (an application seals its own dialogs once its own scripts have described
// them). What native code builds under a sealed name comes from here, from a fresh copy each
// time, so that neither a later script's change to the table nor anything a built object keeps of
// its description reaches the sealed one. Functions are kept by reference.
#include "engine/core/lua/LuaVar.h"

#include <set>
#include <string>
#include <vector>

namespace Tovan2
{

class SealedDescriptions
{
public:
    // Keeps a copy of every table entry under a string key; what was sealed before is forgotten.
    // Nothing is sealed when the value is no table.
    void seal(const LuaVar& table);
    bool isSealed(const std::string& name) const;
    // A fresh copy of the sealed description of that name; nil when the name is not sealed.
    LuaVar copyOf(const std::string& name) const;

    // Whether the entry is the sealed description of that name: the same keys and values, tables
    // compared by content and any function where one was (the application's scripts make their
    // functions again when they run again). False for a name not sealed.
    bool matches(const std::string& name, const LuaVar& entry) const;
    // One line for each sealed name whose entry in the table (a value that is no table holds none)
    // no longer matches, once per name until forgetReports. The names that do not match.
    std::vector<std::string> reportReplaced(const LuaVar& table);
    // The same for one name and its current entry; true when the entry does not match.
    bool reportIfReplaced(const std::string& name, const LuaVar& entry);
    // The lines of reportReplaced may be written again (a new course of play begins).
    void forgetReports() { m_reported.clear(); }

private:
    // Name to sealed description; nil until sealed.
    LuaVar m_sealed;
    std::set<std::string> m_reported;
};

} // namespace Tovan2
