// A room's desks: their queues found by the desks' names in the current level, natively and from Lua.
#include "game/world/areas/Room.h"
#include "game/world/queue/Queue.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"
#include "tests/support/game/WorldObjectsTest.h"

namespace gametest
{
namespace
{

// Desk queues are looked up through the sprites the level lists by name, so the fixture fills that
// list with two desks that have queues and three sprites that offer none.
class RoomDeskQueueTest : public WorldObjectsTest
{
protected:
    // Desks, stations, rooms and the queues described inside desks are all made by class name, so
    // each needs its factory before SetUp creates the sprites.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WorldObjectsTest::registerClasses(objectFactory);
        objectFactory.addFactory("Room", Room::createFactory());
        objectFactory.addFactory("Station", Station::createFactory());
        objectFactory.addFactory("Desk", Desk::createFactory());
        objectFactory.addSharedFactory("Queue", Queue::createFactory());
    }

    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        inDesk = create<Desk>("{class = 'Desk', name = 'inDesk', queueDesc = {class = 'Queue'}}");
        outDesk = create<Desk>("{class = 'Desk', name = 'outDesk', queueDesc = {class = 'Queue'}}");
        bare = create<Desk>("{class = 'Desk', name = 'bare'}");
        bed = create<Station>("{class = 'Station', name = 'bed'}");
        plain = create<SpriteExt>("{class = 'SpriteExt', name = 'plain'}");
        // The casts give the braced list a single element type, without which the loop would not
        // compile.
        for (SpriteExt* sprite : {static_cast<SpriteExt*>(inDesk), static_cast<SpriteExt*>(outDesk),
                                  static_cast<SpriteExt*>(bare), static_cast<SpriteExt*>(bed), plain})
        {
            ASSERT_NE(sprite, nullptr);
            // The key must be the sprite's own name, as that is what a room's queueIn and queueOut
            // refer to.
            level.sprites[sprite->getName()] = sprite;
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // queues without checking them again.
        ASSERT_NE(inDesk->getQueue(), nullptr);
        ASSERT_NE(outDesk->getQueue(), nullptr);
    }

    void TearDown() override
    {
        // The list holds plain pointers, so it is emptied before the base class takes the scene
        // down.
        level.sprites.clear();
        WorldObjectsTest::TearDown();
    }

    Desk* inDesk = nullptr;
    Desk* outDesk = nullptr;
    Desk* bare = nullptr;
    Station* bed = nullptr;
    SpriteExt* plain = nullptr;
};

TEST_F(RoomDeskQueueTest, TheQueueOfTheDeskOfThatName)
{
    struct Case
    {
        const char* name;
        Queue* expected;
    } cases[] = {
        {"inDesk", inDesk->getQueue()},
        {"outDesk", outDesk->getQueue()},
        // A desk without a queue, a plain station, a sprite that is no station, no such name.
        {"bare", nullptr},
        {"bed", nullptr},
        {"plain", nullptr},
        {"nobody", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getDeskQueue(c.name), c.expected) << c.name;
    // Between levels nothing is found.
    level.current = false;
    // The desk is still listed, so the null comes from the missing current level alone.
    EXPECT_EQ(getDeskQueue("inDesk"), nullptr);
    level.current = true;
}

TEST_F(RoomDeskQueueTest, LuaGivesTheQueuesOfTheRoomsDesks)
{
    Room* room =
        create<Room>("{class = 'Room', queueIn = 'inDesk', queueOut = 'outDesk', areas = {{0, 0, 10, 10}}}");
    ASSERT_NE(room, nullptr);
    publish("room", room);
    // Pushing the queue's table and storing it as a global leaves the Lua stack balanced, because
    // lua_setglobal pops the value. The comparisons below then test for the very same table, not
    // for similar contents.
    inDesk->getQueue()->getLuaTable().push();
    lua_setglobal(L, "inQueue");
    outDesk->getQueue()->getLuaTable().push();
    lua_setglobal(L, "outQueue");
    EXPECT_TRUE(truth("room.queueIn == inQueue"));
    EXPECT_TRUE(truth("room.queueOut == outQueue"));
    EXPECT_TRUE(truth("getmetatable(room.queueIn) == getClass('Queue')"));
    // Any desk by name; the room plays no part.
    EXPECT_TRUE(truth("room:queue('outDesk') == outQueue"));
    EXPECT_TRUE(truth("room:queue('bed') == nil and room:queue('nobody') == nil"));
    // A room whose desk names name nothing.
    room->set(run("return {queueIn = 'bed', queueOut = 'nobody'}"));
    EXPECT_TRUE(truth("room.queueIn == nil and room.queueOut == nil"));
    // Globals would keep the queue tables reachable from Lua after the test is done with them.
    run("inQueue = nil; outQueue = nil");
}

} // namespace
} // namespace gametest
