#include "engine/core/lua/LuaMadeBounds.h"

#include "engine/core/lua/LuaReportBudget.h"
#include "engine/core/lua/LuaState.h"

#include <algorithm>
#include <utility>

namespace Tovan2
{

namespace
{
size_t indexOf(LuaMade kind)
{
    return static_cast<size_t>(kind);
}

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

const size_t LuaMadeBounds::kMaxObjects = 20000;
const size_t LuaMadeBounds::kMaxTasks = 2000;
const size_t LuaMadeBounds::kMaxFloaters = 500;
const size_t LuaMadeBounds::kMaxRewards = 100;
const size_t LuaMadeBounds::kMaxTextBytes = 64 * 1024;

LuaMadeTicket::LuaMadeTicket(std::shared_ptr<size_t[]> counts, LuaMade kind)
    : m_counts(std::move(counts)), m_live(&m_counts[indexOf(kind)])
{
    ++*m_live;
}

LuaMadeTicket::LuaMadeTicket(LuaMadeTicket&& other) noexcept
    : m_counts(std::move(other.m_counts)), m_live(std::exchange(other.m_live, nullptr))
{
}

LuaMadeTicket& LuaMadeTicket::operator=(LuaMadeTicket&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_counts = std::move(other.m_counts);
        m_live = std::exchange(other.m_live, nullptr);
    }
    return *this;
}

void LuaMadeTicket::release()
{
    if (m_live)
        --*m_live;
    m_live = nullptr;
    m_counts.reset();
}

LuaMadeBounds::LuaMadeBounds(LuaState& host) : m_host(host), m_counts(new size_t[2 * kKinds]()) {}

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

LuaMadeTicket LuaMadeBounds::admit(LuaMade kind)
{
    const size_t index = indexOf(kind);
    if (m_counts[index] >= boundOf(kind))
    {
        refuse(kind);
        return LuaMadeTicket();
    }
    LuaMadeTicket ticket(m_counts, kind);
    m_counts[kKinds + index] = std::max(m_counts[kKinds + index], m_counts[index]);
    return ticket;
}

bool LuaMadeBounds::admit(LuaMade kind, size_t held)
{
    if (held >= boundOf(kind))
    {
        refuse(kind);
        return false;
    }
    const size_t index = kKinds + indexOf(kind);
    m_counts[index] = std::max(m_counts[index], held + 1);
    return true;
}

size_t LuaMadeBounds::live(LuaMade kind) const
{
    return m_counts[indexOf(kind)];
}

size_t LuaMadeBounds::peak(LuaMade kind) const
{
    return m_counts[kKinds + indexOf(kind)];
}

bool LuaMadeBounds::admitText(size_t length)
{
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

void LuaMadeBounds::refuse(LuaMade kind)
{
    report("scripts may have at most " + std::to_string(boundOf(kind)) + " " + refusalOf(kind));
}

void LuaMadeBounds::report(const std::string& text)
{
    m_host.reports().reportFault(LuaReportBudget::placeOf(m_host.getInterpreter()), text);
}

} // namespace Tovan2
