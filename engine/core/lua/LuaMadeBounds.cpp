/*
 * Decides whether a script may have one more engine object, task or on-screen effect, and keeps
 * the counts behind that decision. A request goes through admit(kind), which takes the asking
 * script from the heap's current holder, compares its own count and the joint one with the bounds,
 * and hands back a ticket; building the ticket raises both counts and releasing it lowers them.
 * The form of admit that takes `held` goes by the caller's own count and records only the peak.
 * Refusals end in report, which files them under the place the script is at.
 */
#include "engine/core/lua/LuaMadeBounds.h"

#include "engine/core/lua/LuaHeap.h"
#include "engine/core/lua/LuaReportBudget.h"
#include "engine/core/lua/LuaState.h"

#include <algorithm>
#include <utility>

namespace Tovan2
{

namespace
{
// The enum's values index the count arrays directly, so kKinds must stay above the last of them
// (Reward is 3, kKinds is 4).
size_t indexOf(LuaMade kind)
{
    return static_cast<size_t>(kind);
}

// The end of refuse's sentence, after the number: "a script may have at most 2000 tasks in a task
// system at once; ...".
const char* refusalOf(LuaMade kind)
{
    switch (kind)
    {
    case LuaMade::Object:
        return "objects made from descriptions alive at once; this one is not made";
    case LuaMade::Task:
        return "tasks in a task system at once; this one is not added";
    case LuaMade::Floater:
        return "score floaters on show at once; this one is not shown";
    case LuaMade::Reward:
        return "minigame rewards on show at once; this one is not counted";
    }
    return "";
}
} // namespace

// What is alive of each kind: of all the scripts and of each script (by the heap's holder), and the
// most of all the scripts' at once.
struct LuaMadeTicket::Counts
{
    size_t live[LuaMadeBounds::kKinds] = {};
    size_t peak[LuaMadeBounds::kKinds] = {};
    // Indexed by holder number. admit lengthens it on demand and nothing shortens it, so the
    // source kept in a ticket stays a valid index.
    std::vector<size_t> bySource[LuaMadeBounds::kKinds];
};

const size_t LuaMadeBounds::kMaxObjects = 20000;
const size_t LuaMadeBounds::kMaxTasks = 2000;
const size_t LuaMadeBounds::kMaxFloaters = 500;
const size_t LuaMadeBounds::kMaxRewards = 100;
const size_t LuaMadeBounds::kMaxTextBytes = 64 * 1024;

// Admitted but without counts, so release later finds nothing to take back.
LuaMadeTicket LuaMadeTicket::gameOwn()
{
    LuaMadeTicket ticket;
    ticket.m_admitted = true;
    return ticket;
}

// admit must have lengthened bySource to hold `source` first. The body goes through m_counts, as
// the parameter is empty once moved from.
LuaMadeTicket::LuaMadeTicket(std::shared_ptr<Counts> counts, LuaMade kind, uint32_t source)
    : m_counts(std::move(counts)), m_kind(kind), m_source(source), m_admitted(true)
{
    ++m_counts->live[indexOf(kind)];
    ++m_counts->bySource[indexOf(kind)][source];
}

// The other ticket is left without counts and not admitted, so its destructor does not lower the
// same count a second time.
LuaMadeTicket::LuaMadeTicket(LuaMadeTicket&& other) noexcept
    : m_counts(std::move(other.m_counts)), m_kind(other.m_kind), m_source(other.m_source),
      m_admitted(std::exchange(other.m_admitted, false))
{
}

LuaMadeTicket& LuaMadeTicket::operator=(LuaMadeTicket&& other) noexcept
{
    if (this != &other)
    {
        // What this ticket counted so far is given back before it takes over the other's count;
        // otherwise that thing would stay counted for good.
        release();
        m_counts = std::move(other.m_counts);
        m_kind = other.m_kind;
        m_source = other.m_source;
        m_admitted = std::exchange(other.m_admitted, false);
    }
    return *this;
}

void LuaMadeTicket::release()
{
    if (m_counts)
    {
        --m_counts->live[indexOf(m_kind)];
        --m_counts->bySource[indexOf(m_kind)][m_source];
    }
    m_counts.reset();
    m_admitted = false;
}

// A counter and not a flag, so that the end of a nested scope does not end the outer one. With a
// null host the scope does nothing.
LuaMadeBounds::GameOwn::GameOwn(LuaState* host) : m_bounds(host ? &host->made() : nullptr)
{
    if (m_bounds)
        ++m_bounds->m_gameOwn;
}

LuaMadeBounds::GameOwn::~GameOwn()
{
    if (m_bounds)
        --m_bounds->m_gameOwn;
}

LuaMadeBounds::LuaMadeBounds(LuaState& host)
    : m_host(host), m_counts(std::make_shared<LuaMadeTicket::Counts>())
{
}

LuaMadeBounds::~LuaMadeBounds() = default;

size_t LuaMadeBounds::boundOf(LuaMade kind)
{
    switch (kind)
    {
    case LuaMade::Object:
        return kMaxObjects;
    case LuaMade::Task:
        return kMaxTasks;
    case LuaMade::Floater:
        return kMaxFloaters;
    case LuaMade::Reward:
        return kMaxRewards;
    }
    return 0;
}

bool LuaMadeBounds::isGameOwn() const
{
    return m_gameOwn > 0 || m_host.heap().holder() == LuaHeap::kEngineHolder;
}

LuaMadeTicket LuaMadeBounds::admit(LuaMade kind)
{
    if (isGameOwn())
        return LuaMadeTicket::gameOwn();
    const size_t index = indexOf(kind);
    const uint32_t source = m_host.heap().holder();
    std::vector<size_t>& bySource = m_counts->bySource[index];
    // Holder 7 needs eight entries; the new ones start at zero.
    if (bySource.size() <= source)
        bySource.resize(source + 1, 0);
    // Tested before the new one is added: for objects the joint bound is 40000, so the request
    // that finds 39999 alive passes and the next is refused.
    const bool together = m_counts->live[index] >= 2 * boundOf(kind);
    if (bySource[source] >= boundOf(kind) || together)
    {
        refuse(kind, together);
        return LuaMadeTicket();
    }
    // The ticket's constructor raises live, so it must come before the peak is taken from it.
    LuaMadeTicket ticket(m_counts, kind, source);
    m_counts->peak[index] = std::max(m_counts->peak[index], m_counts->live[index]);
    return ticket;
}

bool LuaMadeBounds::admit(LuaMade kind, size_t held)
{
    if (isGameOwn())
        return true;
    if (held >= boundOf(kind))
    {
        refuse(kind, false);
        return false;
    }
    // The caller adds the thing itself, hence held + 1: a system holding 1999 tasks gets its
    // 2000th and a peak of 2000, one holding 2000 is refused.
    const size_t index = indexOf(kind);
    m_counts->peak[index] = std::max(m_counts->peak[index], held + 1);
    return true;
}

size_t LuaMadeBounds::live(LuaMade kind) const
{
    return m_counts->live[indexOf(kind)];
}

size_t LuaMadeBounds::liveOf(LuaMade kind, uint32_t source) const
{
    const std::vector<size_t>& bySource = m_counts->bySource[indexOf(kind)];
    // A script that has asked for nothing of this kind may have a number past the end of the list;
    // it has none alive.
    return source < bySource.size() ? bySource[source] : 0;
}

size_t LuaMadeBounds::peak(LuaMade kind) const
{
    return m_counts->peak[indexOf(kind)];
}

bool LuaMadeBounds::admitText(size_t length)
{
    // A text of exactly kMaxTextBytes passes. refuseText reports and returns false, which becomes
    // the answer.
    return length <= kMaxTextBytes || refuseText(length);
}

bool LuaMadeBounds::admitText(lua_State* state, size_t length)
{
    return length <= kMaxTextBytes || refuseText(state, length);
}

bool LuaMadeBounds::refuseText(size_t length)
{
    report("a text of " + std::to_string(length) + " bytes is longer than the " +
           std::to_string(kMaxTextBytes) + " bytes the engine takes from scripts; it is refused");
    return false;
}

bool LuaMadeBounds::refuseText(lua_State* state, size_t length)
{
    if (LuaState* host = LuaState::fromInterpreter(state))
        return host->made().refuseText(length);
    return true;
}

void LuaMadeBounds::refuse(LuaMade kind, bool together)
{
    if (together)
        report("the scripts together may have at most " + std::to_string(2 * boundOf(kind)) + " " +
               refusalOf(kind));
    else
        report("a script may have at most " + std::to_string(boundOf(kind)) + " " + refusalOf(kind));
}

void LuaMadeBounds::report(const std::string& text)
{
    m_host.reports().reportFault(LuaReportBudget::placeOf(m_host.getInterpreter()), text);
}

} // namespace Tovan2
