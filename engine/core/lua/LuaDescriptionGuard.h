#pragma once
// Keeps the readers of nested Lua descriptions finite. A reader enters each description before it
// reads what lies inside and leaves it afterwards (an Entry does both); a description already being
// read further up (one that contains itself, directly or through others) or one nested deeper than
// the limit is refused with a logged error naming it, so the reader skips that entry and goes on.
// The entries read while one outermost description is read are counted too: past the limit every
// further entry is refused, so that a description whose tables are shared by many entries (each
// reference read once more) or that makes new descriptions as it is read cannot make more than that.
#include "engine/core/lua/LuaVar.h"

#include <string>
#include <unordered_set>

namespace Tovan2
{

// How a log line names a description: 'name' and "of class C" when it has them as texts, else its
// address, or the type of a value that is no table.
std::string describeLuaDescription(const LuaVar& description);

class LuaDescriptionGuard
{
public:
    // Far more than any description of the game nests, and far less than the native stack holds.
    static constexpr int kDefaultMaxDepth = 100;
    // Far more entries than any description of the game reads, and few enough nodes that a frame
    // over all of them stays short.
    static constexpr int kDefaultMaxEntries = 10000;

    enum class Outcome
    {
        Admitted,
        Cycle,   // the table is already being read further up
        TooDeep, // the limit of nested entries is reached
        TooMany, // the outermost description has read the limit of entries
    };

    // `what` words the log line ("description", "setup"); it must outlive the guard.
    explicit LuaDescriptionGuard(const char* what = "description", int maxDepth = kDefaultMaxDepth,
                                 int maxEntries = kDefaultMaxEntries);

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
    int m_maxEntries;
    int m_depth = 0;
    // The entries admitted since the outermost one, which is held to name it in the log line.
    int m_entries = 0;
    LuaVar m_outermost;
    bool m_toldTooMany = false;
    // The tables on the current path, by identity; each is held by its reader while it is here.
    std::unordered_set<const void*> m_open;
};

} // namespace Tovan2
