#include "game/level/WardHolds.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/system/LogFault.h"
#include "game/level/CareLevel.h"
#include "game/level/PlayerAnswer.h"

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
    Tovan2::LuaState* host = m_level.getLuaTable().getHost();
    return host ? host->callStamp() : 0;
}

void WardHolds::take(Level::HoldKind kind)
{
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
    for (auto it = m_holds.rbegin(); it != m_holds.rend(); ++it)
        if (it->kind == kind)
        {
            if (!it->owned)
                m_givenBack.push_back(GivenBack{kind, it->firstTakeMs, m_nowMs, it->told});
            m_holds.erase(std::next(it).base());
            break;
        }
    release(kind);
}

void WardHolds::onScriptCallFailed(uint64_t callBegan)
{
    for (Hold& hold : m_holds)
        if (hold.stamp >= callBegan)
            hold.failed = true;
}

int WardHolds::count(Level::HoldKind kind) const
{
    return static_cast<int>(std::count_if(m_holds.begin(), m_holds.end(),
                                          [kind](const Hold& hold) { return hold.kind == kind; }));
}

bool WardHolds::isOwnedHoldAnswered() const
{
    return m_ownedAnswered;
}

void WardHolds::frame(int ms)
{
    m_nowMs += ms;
    m_givenBack.erase(std::remove_if(m_givenBack.begin(), m_givenBack.end(),
                                     [this](const GivenBack& back)
                                     { return m_nowMs - back.givenBackMs >= UNANSWERED_MS; }),
                      m_givenBack.end());
    m_ownedAnswered = false;
    if (m_holds.empty())
        return;
    const bool answered = playeranswer::findAnswerableOwner(m_level) != nullptr;
    // A copy to walk: a release runs the level's story end, which may reach the scripts.
    std::vector<Hold> ended;
    for (auto it = m_holds.begin(); it != m_holds.end();)
    {
        if (!it->owned && answered && m_nowMs - it->takenMs <= OWNER_FOUND_MS)
            it->owned = true;
        if (it->owned)
        {
            it->ownerGoneMs = answered ? 0 : it->ownerGoneMs + ms;
            m_ownedAnswered = m_ownedAnswered || answered;
        }
        const int64_t age = m_nowMs - it->firstTakeMs;
        if (it->failed)
            Tovan2::logFault("CareLevel: a script took %s in a call that failed; it is given back\n",
                             holdName(it->kind));
        else if (it->owned && it->ownerGoneMs >= OWNER_GONE_MS)
            Tovan2::logFault("CareLevel: %s that a script took waited on what a player can no longer "
                             "answer (gone, hidden, off screen, transparent, disabled or suspended); it "
                             "is given back\n",
                             holdName(it->kind));
        else if (!it->owned && age >= UNANSWERED_MS)
        {
            if (!it->told)
                Tovan2::logFault("CareLevel: %s that a script took has held for %d s with nothing a "
                                 "player can answer; it is given back\n",
                                 holdName(it->kind), static_cast<int>(age / 1000));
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
    for (const Hold& hold : ended)
        release(hold.kind);
}

std::string WardHolds::releaseAll()
{
    std::string names;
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
