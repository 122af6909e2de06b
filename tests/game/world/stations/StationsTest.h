#pragma once
// The fixture of the station tests: stations, desks, queues and characters registered, a level
// whose Lua table and event table the test fills, a game layer, and patients whose treatment plan
// the test sets. Every callback a test wants to see is recorded in the Lua list "log".
#include "game/world/characters/Character.h"
#include "game/world/queue/Queue.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"
#include "game/world/stations/StationTask.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/WorkTask.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <string>
#include <type_traits>

namespace gametest
{

// A character with a treatment plan as the check-out desk sees it.
class TestPatient : public Character, public iCheckOutPatient
{
public:
    explicit TestPatient(const std::string& name, int stepsLeft = 0) : stepsLeft(stepsLeft) { setName(name); }
    TestPatient(const TestPatient& other)
        : Character(other), iCheckOutPatient(other), stepsLeft(other.stepsLeft)
    {
    }

    bool hasTreatmentStepsLeft() const override { return stepsLeft > 0; }
    Tovan2::SmartPtr<Character> makeDropCopy() override
    {
        return Tovan2::SmartPtr<Character>(new TestPatient(*this));
    }
    void resetHealthDropTimer() override { ++healthTimerResets; }
    // Recorded as "name/frame time", not played.
    void playAnimationByName(const std::string& name, int /*cycles*/, int /*whenFinished*/,
                             int frameTime) override
    {
        played += name + "/" + std::to_string(frameTime);
    }

    std::string played;

    int stepsLeft = 0;
    int healthTimerResets = 0;
};

class StationsTest : public WorldObjectsTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WorldObjectsTest::registerClasses(objectFactory);
        objectFactory.addFactory("Character", Character::createFactory());
        objectFactory.addFactory("Station", Station::createFactory());
        objectFactory.addFactory("Desk", Desk::createFactory());
        objectFactory.addFactory("CheckOutDesk", CheckOutDesk::createFactory());
        objectFactory.addSharedFactory("Queue", Queue::createFactory());
        objectFactory.addSharedFactory("Task", Task::createFactory());
        objectFactory.addSharedFactory("WorkTask", WorkTask::createFactory());
        objectFactory.addSharedFactory("StationTask", StationTask::createFactory());
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        WorldObjectsTest::registerLuaClasses(luaState);
        Character::registerLuaClass(luaState);
        CheckOutDesk::registerLuaClass(luaState);
        Queue::registerLuaClass(luaState);
        StationTask::registerLuaClass(luaState);
    }

    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        gameLayer = keep(new Tovan2::GameNode("gameLayer"));
        level.gameLayer = gameLayer;
        run("log = {}\n"
            "function rec(entry) log[#log + 1] = entry end\n"
            "function logText() return table.concat(log, ' ') end");
    }

    void TearDown() override
    {
        level.levelTable = Tovan2::LuaVar();
        level.eventTable = Tovan2::LuaVar();
        level.gameLayer = nullptr;
        run("log = nil; rec = nil; logText = nil");
        WorldObjectsTest::TearDown();
    }

    template <class T> static std::string className()
    {
        if (std::is_same<T, CheckOutDesk>::value)
            return "CheckOutDesk";
        return std::is_same<T, Desk>::value ? "Desk" : "Station";
    }

    // A station (or desk) from a description, published under its name.
    template <class T = Station> T* station(const std::string& name, const std::string& description = "{}")
    {
        std::string text = description;
        text.insert(1, "class = '" + className<T>() + "', name = '" + name + "', ");
        T* made = create<T>(text);
        if (made)
            publish(name, made);
        return made;
    }

    // A patient in the game layer, kept by the fixture and published under its name.
    TestPatient* patient(const std::string& name, int stepsLeft = 0)
    {
        TestPatient* made = keep(new TestPatient(name, stepsLeft));
        gameLayer->addChild(made);
        publish(name, made);
        return made;
    }

    std::string logText() { return text("logText()"); }
    void clearLog() { run("log = {}"); }

    Tovan2::GameNode* gameLayer = nullptr;
};

} // namespace gametest
