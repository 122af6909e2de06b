#include "game/level/WardHolds.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/system/LogFault.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/input/iInputListener.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/CareLevel.h"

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

// A shown node a player can click under the node (a balloon, the shop), hidden and obsolete
// subtrees passed over.
bool hasClickableBelow(Tovan2::GameNode* node)
{
    for (Tovan2::GameNode* child = node ? node->firstChild() : nullptr; child; child = child->getSibling())
    {
        if (child->isObsolete() || !child->isVisible())
            continue;
        if (dynamic_cast<Tovan2::iInputListener*>(child) || dynamic_cast<Tovan2::Dialog*>(child) ||
            hasClickableBelow(child))
            return true;
    }
    return false;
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
    if (!suspendedAlready)
        m_holds.push_back(Hold{kind, currentStamp(), false, 0});
}

void WardHolds::giveBack(Level::HoldKind kind)
{
    for (auto it = m_holds.rbegin(); it != m_holds.rend(); ++it)
        if (it->kind == kind)
        {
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

void WardHolds::frame(int ms)
{
    if (m_holds.empty())
        return;
    const bool answered = somethingAnswersAClick();
    // A copy to walk: a release runs the level's story end, which may reach the scripts.
    std::vector<Hold> ended;
    for (auto it = m_holds.begin(); it != m_holds.end();)
    {
        it->unansweredMs = answered ? 0 : it->unansweredMs + ms;
        if (it->failed)
            Tovan2::logFault("CareLevel: a script took %s in a call that failed; it is given back\n",
                             holdName(it->kind));
        else if (it->unansweredMs >= UNANSWERED_MS)
            Tovan2::logFault(
                "CareLevel: %s that a script took has held for %d s with nothing on screen for a "
                "player to click; it is given back\n",
                holdName(it->kind), it->unansweredMs / 1000);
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

bool WardHolds::somethingAnswersAClick()
{
    if (m_level.isMiniGameOpen())
        return true;
    if (Tovan2::Scene* scene = Tovan2::currentScene())
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (dialog && !dialog->isObsolete() && dialog->getParent() && dialog->isVisible())
                return true;
    return hasClickableBelow(&m_level);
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
