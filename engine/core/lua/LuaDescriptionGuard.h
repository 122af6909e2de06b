#pragma once
// Keeps the readers of nested Lua descriptions finite. A reader enters each description before it
// reads what lies inside and leaves it afterwards (an Entry does both); a description already being
// read further up (one that contains itself, directly or through others) or one nested deeper than
// the limit is refused with a logged error naming it, so the reader skips that entry and goes on.
#include "engine/core/lua/LuaVar.h"

#include <unordered_set>

namespace Tovan2
{

class LuaDescriptionGuard
{
public:
    // Far more than any description of the game nests, and far less than the native stack holds.
    static constexpr int kDefaultMaxDepth = 100;

    enum class Outcome
    {
        Admitted,
        Cycle,   // the table is already being read further up
        TooDeep, // the limit of nested entries is reached
    };

    // `what` words the log line ("description", "setup"); it must outlive the guard.
    explicit LuaDescriptionGuard(const char* what = "description", int maxDepth = kDefaultMaxDepth);

    LuaDescriptionGuard(const LuaDescriptionGuard&) = delete;
    LuaDescriptionGuard& operator=(const LuaDescriptionGuard&) = delete;

    // One description being read, for the lifetime of the entry. A value that is no table counts
    // towards the depth only, since only a table can contain itself.
    class Entry
    {
    public:
        Entry(LuaDescriptionGuard& guard, const LuaVar& description);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        bool isAdmitted() const { return m_outcome == Outcome::Admitted; }
        Outcome getOutcome() const { return m_outcome; }

    private:
        LuaDescriptionGuard& m_guard;
        const void* m_table = nullptr;
        Outcome m_outcome;
    };

    // Descriptions entered and not yet left.
    int getDepth() const { return m_depth; }

private:
    Outcome enter(const LuaVar& description, const void* table);
    void leave(const void* table);

    const char* m_what;
    int m_maxDepth;
    int m_depth = 0;
    // The tables on the current path, by identity; each is held by its reader while it is here.
    std::unordered_set<const void*> m_open;
};

} // namespace Tovan2
