/*
 * Keeps one entry for each hold a script has on the level, beside the effect the hold has on the
 * level itself. take() applies a hold and enters it, giveBack() strikes it out and releases it,
 * and frame() does the same for holds whose call failed, whose owner has closed or whose time is
 * up. Ages are measured on a clock of its own, m_nowMs, which frame() advances. Entries leave the
 * list before their release runs, since a release may reach scripts that take or give back holds
 * in turn.
 */
#include "game/level/WardHolds.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/system/LogFault.h"
#include "game/level/CareLevel.h"
#include "game/level/ShiftWaits.h"

#include <algorithm>

namespace
{

const char* holdName(Level::HoldKind kind)
{
    switch (kind)
    {
    case Level::HoldKind::WARD_PAUSE:
        return "the ward's pause";
    case Level::HoldKind::LEVEL_PAUSE:
        return "the level's pause";
    case Level::HoldKind::SUSPENDED:
        return "the level's suspension";
    case Level::HoldKind::STORY:
        return "story mode";
    }
    return "a hold";
}

} // namespace

uint64_t WardHolds::currentStamp() const
{
    // Without a script host the stamp is 0, so a failed call that began at a higher stamp does not
    // mark the hold.
    Tovan2::LuaState* host = m_level.getLuaTable().getHost();
    return host ? host->callStamp() : 0;
}

void WardHolds::take(Level::HoldKind kind)
{
    // Looked up before the hold is applied. A repeated suspension is applied again but gets no
    // second entry, so one give-back strikes it out.
    const bool suspendedAlready =
        kind == Level::HoldKind::SUSPENDED &&
        std::any_of(m_holds.begin(), m_holds.end(),
                    [](const Hold& hold) { return hold.kind == Level::HoldKind::SUSPENDED; });
    apply(kind);
    if (suspendedAlready)
        return;
    // Given back and taken again within the bound, a bare hold counts from its first take.
    int64_t firstTake = m_nowMs;
    bool told = false;
    for (auto it = m_givenBack.begin(); it != m_givenBack.end(); ++it)
        if (it->kind == kind)
        {
            firstTake = it->firstTakeMs;
            told = it->told;
            m_givenBack.erase(it);
            break;
        }
    m_holds.push_back(Hold{kind, currentStamp(), false, firstTake, m_nowMs, false, 0, told});
}

void WardHolds::giveBack(Level::HoldKind kind)
{
    // Searched from the back to find the newest. The erase needs a forward iterator, and the base
    // of the next reverse position is the one that points at this same entry.
    for (auto it = m_holds.rbegin(); it != m_holds.rend(); ++it)
        if (it->kind == kind)
        {
            // Only a bare hold is remembered; one that had an owner starts afresh when taken
            // again.
            if (!it->owned)
                m_givenBack.push_back(GivenBack{kind, it->firstTakeMs, m_nowMs, it->told});
            m_holds.erase(std::next(it).base());
            break;
        }
    // Runs even when no entry was found.
    release(kind);
}

void WardHolds::onScriptCallFailed(uint64_t callBegan)
{
    // Stamps grow with the calls: if the failed call began at 40, a hold stamped 41 is marked and
    // one stamped 38 is left alone.
    for (Hold& hold : m_holds)
        if (hold.stamp >= callBegan)
            hold.failed = true;
}

int WardHolds::count(Level::HoldKind kind) const
{
    return static_cast<int>(std::count_if(m_holds.begin(), m_holds.end(),
                                          [kind](const Hold& hold) { return hold.kind == kind; }));
}

void WardHolds::frame(int ms)
{
    // A player's own wait stops the ledger's time: nothing is given back for its age meanwhile.
    const bool playerWaits = !m_holds.empty() && shiftwaits::isPlayersWaitOpen(m_level);
    if (!playerWaits)
        m_nowMs += ms;
    m_givenBack.erase(std::remove_if(m_givenBack.begin(), m_givenBack.end(),
                                     [this](const GivenBack& back)
                                     { return m_nowMs - back.givenBackMs >= UNANSWERED_MS; }),
                      m_givenBack.end());
    if (m_holds.empty())
        return;
    // Whether anything is open, asked once a frame and only while a hold may find it or waits on it.
    std::vector<Tovan2::GameNode*> open;
    bool asked = false;
    const auto anythingOpen = [&]
    {
        if (!asked)
            shiftwaits::collectOpen(m_level, open);
        asked = true;
        return !open.empty();
    };
    // A copy to walk: a release runs the level's story end, which may reach the scripts.
    std::vector<Hold> ended;
    for (auto it = m_holds.begin(); it != m_holds.end();)
    {
        // Measured from this take, not the first, so a hold taken again gets a new chance to find
        // its owner. Once found, the owner is not looked for again.
        if (!it->owned && m_nowMs - it->takenMs <= OWNER_FOUND_MS)
            it->owned = anythingOpen();
        const bool owned = it->owned;
        // Anything open sets the count back to 0, so the time must pass without a break: at 20 ms
        // a frame, 50 frames in a row with nothing open.
        if (owned && !playerWaits)
            it->ownerGoneMs = anythingOpen() ? 0 : it->ownerGoneMs + ms;
        const int64_t age = m_nowMs - it->firstTakeMs;
        if (it->failed)
            Tovan2::logFault("CareLevel: a script took %s in a call that failed; it is given back\n",
                             holdName(it->kind));
        else if (owned && it->ownerGoneMs >= OWNER_GONE_MS)
            Tovan2::logFault(
                "CareLevel: %s that a script took waited on what has closed, and nothing is open; it is "
                "given back\n",
                holdName(it->kind));
        else if (!owned && age >= UNANSWERED_MS)
        {
            if (!it->told)
                Tovan2::logFault(
                    "CareLevel: %s that a script took has held for %d s with nothing open for it "
                    "to wait on; it is given back\n",
                    holdName(it->kind), static_cast<int>(age / 1000));
            // Keeps the first take, so taking it again does not restart its age. First taken at 0,
            // given back at 60000 and taken again at 70000, it is already 70000 old and goes on
            // the next frame that counts, unless something is open for it to wait on.
            m_givenBack.push_back(GivenBack{it->kind, it->firstTakeMs, m_nowMs, true});
        }
        else
        {
            ++it;
            continue;
        }
        ended.push_back(*it);
        it = m_holds.erase(it);
    }
    // Released only once the walk is over, as a script reached from here may change m_holds and
    // would invalidate the iterator.
    for (const Hold& hold : ended)
        release(hold.kind);
}

std::string WardHolds::releaseAll()
{
    std::string names;
    // Moved out first, so a hold that a script takes during these releases lands in the emptied
    // list and stays kept.
    const std::vector<Hold> held = std::move(m_holds);
    m_holds.clear();
    for (const Hold& hold : held)
    {
        names += (names.empty() ? "" : ", ") + std::string(holdName(hold.kind));
        release(hold.kind);
    }
    return names;
}

void WardHolds::apply(Level::HoldKind kind)
{
    // The ward's pause is the care level's own counter; the other kinds go to the base class,
    // named outright so that no override in CareLevel is called instead.
    if (kind == Level::HoldKind::WARD_PAUSE)
        m_level.incPausedForMinigame();
    else
        m_level.Level::takeScriptHold(kind);
}

void WardHolds::release(Level::HoldKind kind)
{
    switch (kind)
    {
    case Level::HoldKind::WARD_PAUSE:
        m_level.decPausedForMinigame();
        break;
    case Level::HoldKind::SUSPENDED:
        // The level stays suspended while a pause of the game's own is held.
        m_level.setSuspended(m_level.clock().isPaused());
        break;
    default:
        m_level.Level::giveBackScriptHold(kind);
        break;
    }
}
