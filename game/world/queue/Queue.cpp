/*
 * Keeps the lines of places where characters wait, finds places by scanning them, and closes gaps
 * when a place is freed. The description's positions are first stored in the Lua table by set, and
 * loadPositions later turns them into QueuePosition objects that point back to this queue. The
 * queue keeps no occupancy of its own: searches ask each position whether a living spot links to
 * it. A spot that leaves a place calls sort through that back pointer, and sort moves the others
 * forward one step at a time.
 */
#include "game/world/queue/Queue.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "game/world/context/LevelServices.h"
#include "game/world/objects/Object.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/queue/QueueSpot.h"

#include <algorithm>
#include <cstdint>

namespace
{

bool isOccupied(const QueuePosition& position)
{
    return !position.isFree();
}

bool isFreePlace(const QueuePosition& position)
{
    return position.isFree();
}

// The level object of the name; null without a level or such an object.
Object* findLevelObject(const std::string& name)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    if (!level || !level->hasCurrentLevel())
        return nullptr;
    return dynamic_cast<Object*>(level->findSpriteExt(name));
}

} // namespace

Queue::Queue() = default;

Queue::~Queue()
{
    // A position a script or a spot still holds must not sort a queue that is gone.
    for (Line& line : m_lines)
        for (std::shared_ptr<QueuePosition>& position : line)
            position->m_queue = nullptr;
    if (m_luaTable.getHost())
        detachFromLua();
}

void Queue::set(const Tovan2::LuaVar& description)
{
    // Without a table nothing changes. A table changes no lines either until loadPositions runs,
    // and a missing "autoSort" keeps the current setting.
    if (!description.isTable())
        return;
    const Tovan2::LuaVar autoSort = description["autoSort"];
    if (!autoSort.isNil())
        m_autoSort = autoSort.asBool();
    Tovan2::LuaVar& table = getLuaTable();
    if (table.isTable())
        table["positions"] = Tovan2::LuaVar(description["positions"]);
}

void Queue::loadPositions()
{
    const Tovan2::LuaVar positions = getLuaTable().isTable() ? getLuaTable()["positions"] : Tovan2::LuaVar();
    // The new lines are built aside, so m_lines stays whole until every entry has been read.
    std::vector<Line> lines;
    if (positions.isTable())
    {
        lines.reserve(static_cast<size_t>(positions.countElements()));
        for (Tovan2::LuaTableIterator lineEntry(positions); !lineEntry.atEnd(); ++lineEntry)
        {
            Line line;
            const Tovan2::LuaVar entries = lineEntry.value();
            for (Tovan2::LuaTableIterator entry(entries); entries.isTable() && !entry.atEnd(); ++entry)
            {
                const Tovan2::LuaVar value = entry.value();
                if (value.isString())
                {
                    // A skipped name leaves no hole: with "a", a missing "b" and "c", the place of
                    // "c" gets index 1, not 2.
                    if (Object* object = findLevelObject(value.toString()))
                        line.push_back(std::make_shared<QueuePosition>(this, object));
                    continue;
                }
                // A value that is neither a name nor a table still makes a place, at point 0, 0.
                Tovan2::Point_t<float> point(0.0f, 0.0f);
                if (value.isTable())
                    value.readPoint(point);
                line.push_back(std::make_shared<QueuePosition>(this, point));
            }
            // An entry that is not a table adds an empty line, so the lines after it keep their
            // numbers.
            lines.push_back(std::move(line));
        }
    }
    // Loading again replaces the lines: the old places would otherwise be listed twice.
    std::vector<Line> old = std::move(m_lines);
    m_lines = std::move(lines);
    for (Line& line : old)
        for (std::shared_ptr<QueuePosition>& position : line)
            position->m_queue = nullptr;
}

template <class Test> std::shared_ptr<QueuePosition> Queue::findFrontMost(Test test) const
{
    std::shared_ptr<QueuePosition> best;
    size_t bestIndex = SIZE_MAX;
    for (const Line& line : m_lines)
    {
        for (size_t index = 0; index < line.size() && index < bestIndex; ++index)
        {
            if (test(*line[index]))
            {
                best = line[index];
                bestIndex = index;
                break;
            }
        }
        if (bestIndex == 0)
            break;
    }
    return best;
}

std::shared_ptr<QueuePosition> Queue::findBestFreePosition() const
{
    return findFrontMost(isFreePlace);
}

std::shared_ptr<QueuePosition> Queue::findRandomFreePosition() const
{
    // Free places of all lines share one list, so each has one entry and a line with more free
    // places is drawn more often.
    std::vector<std::shared_ptr<QueuePosition>> free;
    for (const Line& line : m_lines)
        for (const std::shared_ptr<QueuePosition>& position : line)
            if (position->isFree())
                free.push_back(position);
    if (free.empty())
        return nullptr;
    const int32_t count = static_cast<int32_t>(std::min<size_t>(free.size(), INT32_MAX));
    const int32_t drawn = Tovan2::getRandom()->nextInt(0, count);
    return free[static_cast<size_t>(drawn)];
}

std::shared_ptr<QueuePosition> Queue::findFreePosition(int line, int index) const
{
    if (line < 0 || index < 0 || static_cast<size_t>(line) >= m_lines.size())
        return nullptr;
    const Line& places = m_lines[static_cast<size_t>(line)];
    if (static_cast<size_t>(index) >= places.size() || !places[static_cast<size_t>(index)]->isFree())
        return nullptr;
    return places[static_cast<size_t>(index)];
}

std::shared_ptr<QueueSpot> Queue::findFirstSpot() const
{
    const std::shared_ptr<QueuePosition> position = findFrontMost(isOccupied);
    return position ? position->getSpot() : nullptr;
}

bool Queue::hasFreePosition() const
{
    return findBestFreePosition() != nullptr;
}

bool Queue::isEmpty() const
{
    return findFrontMost(isOccupied) == nullptr;
}

// The result is the place within its line, not the line's number, so positions in different lines
// can give the same value.
int Queue::getLineIndex(const QueuePosition* position) const
{
    for (const Line& line : m_lines)
        for (size_t index = 0; index < line.size(); ++index)
            if (line[index].get() == position)
                return static_cast<int>(index);
    return -1;
}

std::vector<std::shared_ptr<QueueSpot>> Queue::getSpots() const
{
    std::vector<std::shared_ptr<QueueSpot>> spots;
    for (const Line& line : m_lines)
        for (const std::shared_ptr<QueuePosition>& position : line)
            if (std::shared_ptr<QueueSpot> spot = position->getSpot())
                spots.push_back(std::move(spot));
    return spots;
}

void Queue::sort()
{
    if (!m_autoSort)
        return;
    if (m_sorting)
    {
        // Reached when moveTo, called by sortStep below, frees the old place and asks for a sort;
        // the running loop takes the request over.
        m_sortAgain = true;
        return;
    }
    m_sorting = true;
    do
    {
        // Cleared before the step, since the step itself may set it. With place 0 free and spots
        // at 1, 2 and 3, three steps each move one spot and ask again; the fourth finds no gap to
        // fill and the loop ends.
        m_sortAgain = false;
        sortStep();
    } while (m_sortAgain);
    m_sorting = false;
}

bool Queue::sortStep()
{
    std::shared_ptr<QueuePosition> gap;
    size_t gapIndex = 0;
    // A move sorts again through sort's loop, never here, so the lines stay as they are meanwhile.
    for (const Line& line : m_lines)
    {
        for (size_t index = 0; index < line.size(); ++index)
        {
            const std::shared_ptr<QueuePosition>& position = line[index];
            if (position->isFree())
            {
                if (!gap)
                {
                    gap = position;
                    gapIndex = index;
                }
                continue;
            }
            if (gap && index > gapIndex)
            {
                const std::shared_ptr<QueueSpot> spot = position->getSpot();
                return spot && spot->moveTo(gap);
            }
        }
    }
    return false;
}

Tovan2::LuaVar& Queue::getLuaTable()
{
    // While the table has no host, each request tries again, so a queue made before the Lua state
    // exists can still get its table later.
    if (!m_luaTable.getHost())
        createLuaTable();
    return m_luaTable;
}

void Queue::createLuaTable()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    m_luaTable = makeLuaTable(context ? context->getLuaState() : nullptr);
    if (m_luaTable.getHost())
        setLuaClass("Queue");
}
