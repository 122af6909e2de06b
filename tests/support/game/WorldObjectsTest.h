#pragma once
// The game fixture with the world's clickable objects, areas and events registered, and an object
// that records what it plays and answers from native overrides.
#include "game/world/areas/Area.h"
#include "game/world/events/Event.h"
#include "game/world/objects/Object.h"
#include "game/world/objects/ObjectController.h"
#include "tests/support/game/GameTest.h"

#include <string>
#include <vector>

namespace gametest
{

// An object whose highlight sound is recorded instead of played, and whose native onClick answers
// what the test sets.
class RecordingObject : public Object
{
public:
    explicit RecordingObject(const std::string& name = "recorded") { setName(name); }

    bool onClick() override
    {
        ++nativeClicks;
        return clickAnswer;
    }

    void handleTrigger(const std::string& name, const Tovan2::LuaVar& data) override
    {
        triggers.push_back(name + "=" + data.toDebugString());
    }

    std::vector<std::string> sounds;
    std::vector<std::string> triggers;
    int nativeClicks = 0;
    bool clickAnswer = false;

protected:
    void playHighlightSound() override { sounds.push_back(getHighlightSound()); }
};

class WorldObjectsTest : public GameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        GameTest::registerClasses(objectFactory);
        objectFactory.addFactory("Object", Object::createFactory());
        objectFactory.addFactory("Area", Area::createFactory());
        objectFactory.addSharedFactory("Event", Event::createFactory());
    }

    // A recording object kept by the fixture and published under its name.
    RecordingObject* recording(const std::string& name)
    {
        RecordingObject* object = keep(new RecordingObject(name));
        publish(name, object);
        return object;
    }

    // An object made from a description and published as the global "name".
    Object* object(const std::string& name, const std::string& description)
    {
        Object* made = create<Object>(description);
        if (made)
            publish(name, made);
        return made;
    }
};

} // namespace gametest
