/*
 * Turns a room's Lua description into points, desk names and dark rectangles, and builds the black
 * sprites that dim the room. Data flows one way: set fills the lists, createBlackouts makes one
 * sprite per rectangle, and setVisibility changes the sprites that exist at that moment. So the
 * description has to be read before the sprites are made, and a visibility set earlier is stored
 * but does not reach sprites created later.
 */
#include "game/world/areas/Room.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/stations/Desk.h"

namespace
{

using Rect = Tovan2::Rectangle_t<float>;

// The points of a list description appended; an entry that is no table is skipped with a line.
void readPoints(const Tovan2::LuaVar& list, Tovan2::ROVodiru<Tovan2::Point_t<float>>& out,
                const std::string& roomName, const char* key)
{
    if (!list.isTable())
        return;
    // In list order, [1] first: the first exit is where the exit task leads.
    for (int index = 1;; ++index)
    {
        const Tovan2::LuaVar entry = list.getAt(index);
        // The first nil ends the list, so entries behind a hole are not read: { p, nil, q } gives
        // only p.
        if (entry.isNil())
            break;
        // A skipped entry leaves no gap in the result. If [1] is no table, the point of [2]
        // becomes the first one and is what getExit or getEntrance returns.
        if (!entry.isTable())
        {
            Tovan2::logFault("Room '%s': a point of \"%s\" is no table (%s), skipped\n",
                             Tovan2::logName(roomName).c_str(), key, entry.typeName());
            continue;
        }
        Tovan2::Point_t<float> point(0.0f, 0.0f);
        out.pushBack(entry.readPoint(point));
    }
}

Tovan2::Point_t<float> firstOf(const Tovan2::ROVodiru<Tovan2::Point_t<float>>& points)
{
    // The fallback looks the same as a real point at the origin; a caller that must tell them
    // apart checks the size of the list.
    return points.size() > 0 ? points[0] : Tovan2::Point_t<float>(0.0f, 0.0f);
}

} // namespace

Room::Room()
{
    // Has to match the class name that registerLuaClass creates.
    setLuaClass("Room");
}

Room::~Room()
{
    releaseBlackoutSprites();
}

Tovan2::Point_t<float> Room::getExit() const
{
    return firstOf(m_exits);
}

Tovan2::Point_t<float> Room::getEntrance() const
{
    return firstOf(m_entrances);
}

Tovan2::Point_t<float> Room::getResidentSpot() const
{
    return firstOf(m_residentSpots);
}

Tovan2::Point_t<float> Room::getCenter() const
{
    const Tovan2::Point_t<float> center = Area::getCenter();
    // Smaller y is further up, and the wall stands above the floor. A centre of (300, 400) with a
    // wall height of 120 gives (300, 340).
    return Tovan2::Point_t<float>(center.x, center.y - m_roomHeight * 0.5f);
}

void Room::set(const Tovan2::LuaVar& description)
{
    Area::set(description);
    if (!description.isTable())
        return;
    // Read before the blackouts, because computeBlackouts below needs the height.
    description.readNumber("roomHeight", m_roomHeight);
    description.readString("queueIn", m_queueIn);
    description.readString("queueOut", m_queueOut);

    const Tovan2::LuaVar blackouts = description["blackouts"];
    // A table switches the computing off even when it is empty. Its rectangles are taken as
    // written, without being grown, cut apart or joined.
    if (blackouts.isTable())
    {
        for (int index = 1;; ++index)
        {
            const Tovan2::LuaVar entry = blackouts.getAt(index);
            if (entry.isNil())
                break;
            if (!entry.isTable())
            {
                Tovan2::logFault("Room '%s': a rectangle of \"blackouts\" is no table (%s), skipped\n",
                                 Tovan2::logName(getName()).c_str(), entry.typeName());
                continue;
            }
            Rect rect;
            m_blackouts.pushBack(entry.readRectangle(rect));
        }
    }
    else
    {
        // Sizes of zero stand when there is no grid: the rectangles then grow by the wall height
        // alone.
        float cellWidth = 0.0f;
        float cellHeight = 0.0f;
        iLevelServices* level = Tovan2::findService<iLevelServices>();
        if (Grid* grid = level ? level->getLevelGrid() : nullptr)
        {
            cellWidth = static_cast<float>(grid->getCellWidth());
            cellHeight = static_cast<float>(grid->getCellHeight());
        }
        else
        {
            Tovan2::logPrintf("Room '%s': no level grid; the blackouts get no cell margin\n",
                              Tovan2::logName(getName()).c_str());
        }
        // With a wall height of 80 and cells of 40 by 40, a floor of (100, 200, 300, 150) becomes
        // (80, 100, 340, 270): 80 more at the top, then 20 on every side.
        m_blackouts = computeBlackouts(getRectangles(), m_roomHeight, cellWidth, cellHeight);
    }

    readPoints(description["exits"], m_exits, getName(), "exits");
    readPoints(description["entrances"], m_entrances, getName(), "entrances");
    // A single point, not a list of points; it is stored in a list so that firstOf serves it like
    // the others.
    const Tovan2::LuaVar spot = description["droolResidentSpot"];
    if (spot.isTable())
    {
        Tovan2::Point_t<float> point(0.0f, 0.0f);
        m_residentSpots.pushBack(spot.readPoint(point));
    }
}

void Room::releaseBlackoutSprites()
{
    for (Tovan2::SmartPtr<Tovan2::Sprite>& sprite : m_blackoutSprites)
    {
        if (sprite)
            sprite->setObsolete(true);
    }
    // With the list emptied, a repeated call finds nothing left to mark.
    m_blackoutSprites = Tovan2::ROVodiru<Tovan2::SmartPtr<Tovan2::Sprite>>();
}

void Room::createBlackouts(Tovan2::GameNode* parent)
{
    // The old overlays go first, or a second call would lay new black sprites over them.
    releaseBlackoutSprites();
    m_blackoutSprites.reserve(m_blackouts.size());
    for (const Rect& rect : m_blackouts)
    {
        Tovan2::SmartPtr<Tovan2::Sprite> sprite(new Tovan2::Sprite(rect.x, rect.y, rect.width, rect.height));
        sprite->setDrawMode(Tovan2::GraphicsSettings::DrawColor);
        sprite->setColor(Tovan2::Color(0.0f, 0.0f, 0.0f));
        sprite->setName("BLACKOUT_" + getName());
        m_blackoutSprites.pushBack(sprite);
        if (parent)
            parent->addChild(sprite.get());
    }
}

void Room::setVisibility(float visibility)
{
    m_visibility = visibility;
    for (Tovan2::SmartPtr<Tovan2::Sprite>& sprite : m_blackoutSprites)
    {
        if (!sprite)
            continue;
        // A visibility of 0.2 gives an alpha of 0.8; at 1 the sprite is hidden altogether and not
        // merely transparent.
        sprite->setAlpha(1.0f - visibility);
        sprite->setVisible(visibility < 1.0f);
    }
}

void Room::fadeVisibility(bool shown)
{
    setVisibility(shown ? 1.0f : 0.2f);
}

std::shared_ptr<Tovan2::Factory> Room::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<Room>>();
}

Queue* getDeskQueue(const std::string& deskName)
{
    // Looked up afresh on every call, so the answer follows the level that is current now.
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    Desk* desk = level ? level->findDesk(deskName) : nullptr;
    return desk ? desk->getQueue() : nullptr;
}
