#pragma once
// The generic part of a trophy list: the trophies in their built order, the lookups, saving and
// loading, and a queue paced by a task that releases one entry per interval. The game's manager
// adds its checks, the popup and the Lua face.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/tasks/iTask.h"
#include "game/progress/player/ProfileValues.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

template <class TrophyT> class TrophyManager;

// Releases the manager's pending trophies one per interval, only while it is active in a task
// manager.
template <class TrophyT> class TrophyTask : public Tovan2::iTask
{
public:
    explicit TrophyTask(TrophyManager<TrophyT>* manager) : m_manager(manager) {}

    void update(int32_t ms) override
    {
        if (!isActive() || !m_manager)
            return;
        if (m_manager->releaseCountdown > 0)
            m_manager->releaseCountdown -= ms;
        if (!m_manager->pendingTrophies.empty() && m_manager->releaseCountdown <= 0)
        {
            m_manager->pendingTrophies.pop_front();
            m_manager->releaseCountdown = m_manager->releaseInterval;
        }
    }

    // The manager's end: a task manager that still lists the task must not reach it.
    void forgetManager() { m_manager = nullptr; }

private:
    TrophyManager<TrophyT>* m_manager;
};

template <class TrophyT> class TrophyManager : public Tovan2::LuaObject
{
public:
    using TrophyPtr = std::shared_ptr<TrophyT>;

    TrophyManager() : task(std::make_shared<TrophyTask<TrophyT>>(this)) {}
    ~TrophyManager() override { task->forgetManager(); }
    TrophyManager(const TrophyManager&) = delete;
    TrophyManager& operator=(const TrophyManager&) = delete;

    // LuaObject.
    Tovan2::LuaVar& getLuaTable() override { return m_luaTable; }

    // The first trophy of the id; empty when none has it.
    TrophyPtr getTrophy(const std::string& id) const
    {
        for (const TrophyPtr& trophy : trophies)
            if (trophy->getId() == id)
                return trophy;
        return TrophyPtr();
    }

    // Whether some trophy is won and not yet seen in the trophy room.
    bool hasUnshownTrophy() const
    {
        for (const TrophyPtr& trophy : trophies)
            if (trophy->awarded && !trophy->shown)
                return true;
        return false;
    }

    virtual void resetTrophies()
    {
        onReset();
        for (const TrophyPtr& trophy : trophies)
            trophy->reset();
    }
    virtual void onReset() {}

    // Shows the popup of the trophy id in its variant (1 or 2) on the parent node.
    virtual void showTrophyPopup(const std::string& id, int variant, Tovan2::GameNode* parent) = 0;

    virtual void onRead(const std::shared_ptr<Tovan2::PropertyNode>& /*node*/) {}
    virtual void onWrite(const std::shared_ptr<Tovan2::PropertyNode>& /*node*/) {}

    // The vector "trophies": one node per element, named by the trophy id, of type "Trophy".
    // Elements naming no trophy are skipped; trophies without one keep their state. Returns the
    // number of damaged entries (each logged): "trophies" of another kind, elements that are no
    // node, trophies without a flag, elements past the first MAX_LIST_ENTRIES.
    int32_t readTrophies(const std::shared_ptr<Tovan2::PropertyNode>& node)
    {
        int32_t damage = 0;
        if (!node)
            return damage;
        onRead(node);
        Tovan2::PropertyVectorPtr list = profile::vectorOf(*node, "trophies", damage);
        if (!list)
            return damage;
        const int32_t count = profile::readableCount(*list, profile::MAX_LIST_ENTRIES, "trophies", damage);
        for (int32_t i = 0; i < count; ++i)
        {
            Tovan2::PropertyNodePtr element = list->getNode(i);
            if (!element)
                profile::logDamage("an entry of \"trophies\" is no node", damage);
            else if (TrophyPtr trophy = getTrophy(element->getName()))
                trophy->load(*element, damage);
        }
        return damage;
    }

    void writeTrophies(const std::shared_ptr<Tovan2::PropertyNode>& node)
    {
        if (!node)
            return;
        onWrite(node);
        Tovan2::PropertyVectorPtr list = node->addVector("trophies");
        for (const TrophyPtr& trophy : trophies)
            trophy->save(*list->addNode(trophy->getId(), "Trophy"));
    }

    int32_t releaseInterval = 10000;
    int32_t releaseCountdown = 0;
    std::vector<TrophyPtr> trophies;
    std::deque<TrophyPtr> pendingTrophies;
    std::shared_ptr<TrophyTask<TrophyT>> task;

protected:
    Tovan2::LuaVar m_luaTable;
};
