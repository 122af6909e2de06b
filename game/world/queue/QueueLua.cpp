// The Lua classes "Queue", "QueueSpot" and "QueuePosition", and the factories that make the three
// by class name.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/Factory.h"
#include "engine/core/system/FloatToInt.h"
#include "game/world/objects/Object.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/queue/QueueSpot.h"

#include <string>

namespace
{

// Makes a T by its default constructor; a queue also reads its description.
template <class T> class QueueFamilyFactory : public Tovan2::SharedFactory
{
public:
    void registerLuaClass(Tovan2::LuaState& host) override { T::registerLuaClass(host); }

    // A queue made here has its settings but no lines yet; loadPositions must still run. A spot or
    // position made here is unattached: the spot holds no place and the position has no queue.
    std::shared_ptr<Tovan2::BaseObject> createFromLua(const Tovan2::LuaVar& description) override
    {
        auto made = std::make_shared<T>();
        // The test is made at compile time, so the set call is dropped for the other types and
        // they need not offer one.
        if constexpr (std::is_same<T, Queue>::value)
            made->set(description);
        return made;
    }

    std::shared_ptr<Tovan2::BaseObject>
    createFromProperties(const std::shared_ptr<Tovan2::AbstractProperty>&) override
    {
        // The properties are not read, so even a queue starts with its defaults here.
        return std::make_shared<T>();
    }
};

// A line or index from a script, truncated toward zero; NaN reads as -1 and a number beyond the
// int range as its end, neither of which names a place.
int placeNumber(double value)
{
    // Truncation makes 1.9 name place 1 and -0.5 name place 0; the -1 for NaN is turned away by
    // findFreePosition's range check.
    return Tovan2::checkedFloatToInt<int>(value, -1);
}

// Builds a new list on each read, so a script that changes the list does not change the queue.
// Asking for the queue's and the spots' tables creates those that do not exist yet.
Tovan2::LuaVar spotsForLua(Queue* self)
{
    Tovan2::LuaVar list = Tovan2::LuaVar::newTable(self->getLuaTable().getHost());
    // The list counts from 1 as Lua lists do, while getQueuePosition takes lines and indexes from
    // 0.
    int next = 1;
    for (const std::shared_ptr<QueueSpot>& spot : self->getSpots())
        list[next++] = spot->getLuaTable();
    return list;
}

void bindQueue(const Tovan2::LuaVar& queueClass)
{
    using Tovan2::bindGetter;
    using Tovan2::bindInvalidSetter;
    using Tovan2::bindMethod;

    bindGetter(queueClass, "getHasFreePosition", "hasFreePosition", &Queue::hasFreePosition);
    bindGetter(queueClass, "getNumLines", "numLines",
               [](Queue* self) { return static_cast<int>(self->getLines().size()); });
    bindGetter(queueClass, "getFirstSpot", "firstSpot", [](Queue* self) { return self->findFirstSpot(); });
    bindGetter(queueClass, "getSpots", "spots", &spotsForLua);
    // These four values are computed from the lines on each read, so there is no field that a
    // script's assignment could set.
    for (const char* property : {"hasFreePosition", "numLines", "firstSpot", "spots"})
        bindInvalidSetter(queueClass, std::string(), property);
    // This only stores the flag. Gaps already present stay until something next calls sort, such
    // as a spot leaving its place.
    Tovan2::bindSetter(queueClass, "setAutoSort", "autoSort", &Queue::setAutoSort);
    bindMethod(queueClass, "getBestQueuePosition", [](Queue* self) { return self->findBestFreePosition(); });
    bindMethod(queueClass, "getRandomQueuePosition",
               [](Queue* self) { return self->findRandomFreePosition(); });
    // The numbers arrive as doubles so that placeNumber, not the binding, decides how fractions,
    // NaN and huge values become places.
    bindMethod(queueClass, "getQueuePosition",
               [](Queue* self, double line, double index)
               { return self->findFreePosition(placeNumber(line), placeNumber(index)); });
}

} // namespace

void Queue::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class must exist before a class is created on it, and the three registrations may
    // run in any order, so each one checks for it.
    if (!Tovan2::hasLuaClass(host, "LuaObject"))
        Tovan2::LuaObject::registerLuaClass(host);
    Tovan2::LuaVar queueClass = Tovan2::createCppClass(host, "Queue", "LuaObject");
    if (queueClass.isTable())
        bindQueue(queueClass);
}

void QueueSpot::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "LuaObject"))
        Tovan2::LuaObject::registerLuaClass(host);
    Tovan2::LuaVar spotClass = Tovan2::createCppClass(host, "QueueSpot", "LuaObject");
    if (!spotClass.isTable())
        return;
    // The character is looked up on each read through the spot's weak reference, so a script does
    // not get one that is gone.
    Tovan2::bindGetter(spotClass, "getInQueueCharacter", "inQueueCharacter",
                       [](QueueSpot* self) { return self->getCharacter(); });
    Tovan2::bindInvalidSetter(spotClass, std::string(), "inQueueCharacter");
}

void QueuePosition::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "LuaObject"))
        Tovan2::LuaObject::registerLuaClass(host);
    Tovan2::createCppClass(host, "QueuePosition", "LuaObject");
}

std::shared_ptr<Tovan2::SharedFactory> Queue::createFactory()
{
    // The three factories differ only in the type they make and keep no state of their own.
    return std::make_shared<QueueFamilyFactory<Queue>>();
}

std::shared_ptr<Tovan2::SharedFactory> Queue::createSpotFactory()
{
    return std::make_shared<QueueFamilyFactory<QueueSpot>>();
}

std::shared_ptr<Tovan2::SharedFactory> Queue::createPositionFactory()
{
    return std::make_shared<QueueFamilyFactory<QueuePosition>>();
}
