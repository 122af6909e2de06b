#pragma once
// One cell of the walk grid: where it lies, its floor height and move cost, the area that covers
// it, and how many live locks block and reserve it. Nodes belong to their grid and die when it is
// rebuilt. Scripts see a node by its name in the Lua state, which finds nothing once the node is gone.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"

#include <cstdint>

namespace Tovan2
{
class LuaState;
}

class Grid;

class GridNode : public Tovan2::BaseObject, public Tovan2::LuaObject
{
public:
    // No grid, column and row 0, floor 0, cost 1, no area, no locks.
    GridNode();
    GridNode(const GridNode&) = delete;
    GridNode& operator=(const GridNode&) = delete;
    ~GridNode() override;

    Grid* getGrid() const { return m_grid; }
    int32_t getColumn() const { return m_column; }
    int32_t getRow() const { return m_row; }
    int32_t getFloor() const { return m_floor; }
    // Added to the cost of every step that leaves this cell.
    int32_t getCost() const { return m_cost; }
    int32_t getAreaId() const { return m_areaId; }
    void setAreaId(int32_t areaId) { m_areaId = areaId; }
    int32_t getBlocked() const { return m_blocked; }
    int32_t getReserved() const { return m_reserved; }
    // A blocked cell cannot be entered.
    bool isBlocked() const { return m_blocked > 0; }

    // [-0, +1] A new table of the Lua class "GridNode" (when the scripts define one) whose "__cpp"
    // names this node. Nothing is pushed without an interpreter.
    void pushToLua(Tovan2::LuaState& host);
    // The node's name as a light userdata value: what the grid's Lua "getNode" answers.
    Tovan2::LuaVar getLuaName(Tovan2::LuaState& host) { return makeLuaName(&host); }

    // LuaObject: a node keeps no table of its own; each hand-over to Lua makes a fresh one.
    Tovan2::LuaVar& getLuaTable() override { return m_noTable; }
    void createLuaTable() override {}

private:
    friend class Grid;
    friend class GridNodeLock;

    void place(Grid* grid, int32_t column, int32_t row);
    // One more (+1) or one fewer (−1) lock of the kind: 0 blocks, anything else reserves.
    void countLock(int32_t kind, int32_t change);

    Grid* m_grid = nullptr;
    int32_t m_column = 0;
    int32_t m_row = 0;
    int32_t m_floor = 0;
    int32_t m_cost = 1;
    int32_t m_areaId = -1;
    int32_t m_blocked = 0;
    int32_t m_reserved = 0;
    // Always "no value": see getLuaTable.
    Tovan2::LuaVar m_noTable;
};
