#pragma once
// A waiting line of the ward: one or more lines of positions, index 0 the front of each. The
// queue owns its positions; characters' spots occupy them. With auto-sort on, a freed place is
// filled by moving the spots behind it forward, one step per freed place, cascading.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"

#include <memory>
#include <vector>

namespace Tovan2
{
class LuaState;
class SharedFactory;
} // namespace Tovan2

class QueuePosition;
class QueueSpot;

class Queue : public Tovan2::BaseObject, public Tovan2::LuaObject
{
public:
    using Line = std::vector<std::shared_ptr<QueuePosition>>;

    Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;
    // Its positions go; spots that held them hold nothing from then on.
    ~Queue() override;

    // Reads nothing.
    virtual void loadFromProperties() {}
    // "autoSort" when present; the description's "positions" is kept in the queue's table for
    // loadPositions.
    virtual void set(const Tovan2::LuaVar& description);
    // Builds the lines from the table's "positions": each line a list of object names (skipped
    // when the level has no such object) and points. A second load replaces the lines.
    void loadPositions();

    // The front-most free place over all lines, the earlier line winning a tie; empty when none.
    std::shared_ptr<QueuePosition> findBestFreePosition() const;
    // A free place drawn with the engine's generator; empty when none.
    std::shared_ptr<QueuePosition> findRandomFreePosition() const;
    // The place at line and index when it exists and is free; empty otherwise.
    std::shared_ptr<QueuePosition> findFreePosition(int line, int index) const;
    // The spot nearest the front, as findBestFreePosition scans; empty when all are free.
    std::shared_ptr<QueueSpot> findFirstSpot() const;
    bool hasFreePosition() const;
    // No place is occupied (also without places).
    bool isEmpty() const;
    // The index within the first line that holds the position (by identity); -1 when none does.
    int getLineIndex(const QueuePosition* position) const;
    bool contains(const QueuePosition* position) const { return getLineIndex(position) >= 0; }
    // Every occupying spot, line by line, front to back.
    std::vector<std::shared_ptr<QueueSpot>> getSpots() const;

    // With auto-sort on, moves the first spot found behind the front-most free place into it. A
    // move frees another place, which sorts again; the cascade runs here as a loop.
    virtual void sort();

    const std::vector<Line>& getLines() const { return m_lines; }
    bool isAutoSort() const { return m_autoSort; }
    void setAutoSort(bool autoSort) { m_autoSort = autoSort; }

    // LuaObject: the table is made on the first request.
    Tovan2::LuaVar& getLuaTable() override;
    void createLuaTable() override;

    // The class "Queue" on "LuaObject" (declared first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    // The factories of "Queue", "QueueSpot" and "QueuePositiont" (the name descriptions use for
    // a position).
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();
    static std::shared_ptr<Tovan2::SharedFactory> createSpotFactory();
    static std::shared_ptr<Tovan2::SharedFactory> createPositionFactory();

private:
    // One sort step; true when a spot moved.
    bool sortStep();
    template <class Test> std::shared_ptr<QueuePosition> findFrontMost(Test test) const;

    std::vector<Line> m_lines;
    bool m_autoSort = false;
    // While sorting, a sort asked for by a move runs as the loop's next step instead of nesting.
    bool m_sorting = false;
    bool m_sortAgain = false;
    Tovan2::LuaVar m_luaTable;
};
