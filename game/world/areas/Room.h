#pragma once
// One treatment room of the ward: an area that also knows its wall height, the two desks whose
// queues serve it, its entrance and exit points, the resident's spot, and the black overlays that
// dim it while it is not the room being played.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/scene/modifiers/iRoomVisibility.h"
#include "game/world/areas/Area.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Factory;
class GameNode;
class LuaState;
class LuaVar;
class Sprite;
} // namespace Tovan2

class Queue;

class Room : public Area, public iRoomVisibility
{
public:
    Room();
    // Marks the overlays obsolete (they leave the scene) before they are released.
    ~Room() override;

    // The first exit, entrance or resident spot; (0, 0) when there is none.
    virtual Tovan2::Point_t<float> getExit() const;
    virtual Tovan2::Point_t<float> getEntrance() const;
    virtual Tovan2::Point_t<float> getResidentSpot() const;

    // The stored centre raised by half the wall height.
    Tovan2::Point_t<float> getCenter() const override;

    // The area's keys, then "roomHeight", "queueIn", "queueOut", "blackouts" (else computed from
    // the floor and the level grid's cell size), "exits", "entrances" and "droolResidentSpot".
    void set(const Tovan2::LuaVar& description) override;

    // Replaces the overlay sprites by one black filled sprite per blackout rectangle, added to the
    // parent; they stay opaque until the next setVisibility.
    void createBlackouts(Tovan2::GameNode* parent);
    // Every overlay gets alpha 1 - v and shows only while v is below 1.
    void setVisibility(float visibility) override;
    float getVisibility() const override { return m_visibility; }
    // At once: 1 when shown, 0.2 when dimmed.
    void fadeVisibility(bool shown);

    float getRoomHeight() const { return m_roomHeight; }
    const std::string& getQueueIn() const { return m_queueIn; }
    const std::string& getQueueOut() const { return m_queueOut; }
    const Tovan2::ROVodiru<Tovan2::Rectangle_t<float>>& getBlackouts() const { return m_blackouts; }
    const Tovan2::ROVodiru<Tovan2::SmartPtr<Tovan2::Sprite>>& getBlackoutSprites() const
    {
        return m_blackoutSprites;
    }
    const Tovan2::ROVodiru<Tovan2::Point_t<float>>& getExits() const { return m_exits; }
    const Tovan2::ROVodiru<Tovan2::Point_t<float>>& getEntrances() const { return m_entrances; }
    const Tovan2::ROVodiru<Tovan2::Point_t<float>>& getResidentSpots() const { return m_residentSpots; }

    // The floor rectangles grown by the wall height and half a cell on every side, cut into
    // rectangles that do not overlap and joined where they line up.
    static Tovan2::ROVodiru<Tovan2::Rectangle_t<float>>
    computeBlackouts(const Tovan2::ROVodiru<Tovan2::Rectangle_t<float>>& floor, float roomHeight,
                     float cellWidth, float cellHeight);

    // The class "Room" on "Area" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void releaseBlackoutSprites();

    float m_roomHeight = 0.0f;
    Tovan2::ROVodiru<Tovan2::Rectangle_t<float>> m_blackouts;
    Tovan2::ROVodiru<Tovan2::SmartPtr<Tovan2::Sprite>> m_blackoutSprites;
    float m_visibility = 1.0f;
    Tovan2::ROVodiru<Tovan2::Point_t<float>> m_exits;
    Tovan2::ROVodiru<Tovan2::Point_t<float>> m_entrances;
    Tovan2::ROVodiru<Tovan2::Point_t<float>> m_residentSpots;
    std::string m_queueIn;
    std::string m_queueOut;
};

// The queue of the current level's desk of that name; null without a level, without such a desk,
// or when the station of that name has no queue. The desk owns the queue.
Queue* getDeskQueue(const std::string& deskName);
