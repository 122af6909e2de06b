#pragma once
// Fixture of the level's tests: the game fixture with the level layer's context installed (so that
// the level a test makes is current), a player stand-in, the level's and the world objects'
// classes, and the mouse driven through the level's input-listener operations.
#include "engine/core/message/InputMessageData.h"
#include "game/level/Level.h"
#include "game/level/LevelClasses.h"
#include "game/level/LevelContext.h"
#include "game/world/WorldClasses.h"
#include "game/world/areas/Area.h"
#include "game/world/events/Event.h"
#include "game/world/objects/Object.h"
#include "game/world/objects/ObjectController.h"
#include "tests/support/game/GameTest.h"
#include "tests/support/game/TestPlayerQueries.h"

#include <memory>
#include <string>

namespace gametest
{

// The level context installed as the current level and as the world's and the care's level
// services, and its referee as the game application installs it (GameTest::step runs it).
struct InstalledLevelContext
{
    LevelContext context;
    Tovan2::ScopedService<iCurrentLevel> asContext{&context};
    Tovan2::ScopedService<iLevelServices> asServices{&context};
    Tovan2::ScopedService<iCareLevelServices> asCareServices{&context};
    Tovan2::ScopedService<ShiftReferee> asReferee{&context.referee()};
    Tovan2::ScopedService<Tovan2::iFrameReferee> asFrameReferee{&context.referee()};
    Tovan2::ScopedService<Tovan2::iScriptErrorHook> asScriptErrorHook{&context.referee()};
};

class LevelTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        levels = std::make_unique<InstalledLevelContext>();
        player = std::make_unique<TestPlayerQueries>();
    }

    void TearDown() override
    {
        // The current level goes while the Lua state and the engine context still live.
        levels.reset();
        player.reset();
        GameTest::TearDown();
    }

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        registerWorldClasses(objectFactory);
        registerLevelClasses(objectFactory);
    }

    // A level made by the factory from the description, below the root and current.
    Level* makeLevel(const std::string& description = "{class = 'Level'}")
    {
        Level* made = create<Level>(description);
        if (made)
            root->addChild(made);
        return made;
    }

    // A level with the standard layers.
    Level* makeStandardLevel(const std::string& description = "{class = 'Level'}")
    {
        Level* made = makeLevel(description);
        if (made)
            made->createStandardLayers();
        return made;
    }

    // The mouse as the input handler gives it to the level, in view coordinates.
    static Tovan2::MouseMessageData mouseAt(float x, float y, int buttons = 0)
    {
        return Tovan2::MouseMessageData(Tovan2::PointF(x, y), buttons, false);
    }
    bool moveTo(Level* target, float x, float y)
    {
        Tovan2::MouseMessageData data = mouseAt(x, y);
        return target->onMouseMove(&data);
    }
    bool press(Level* target, float x, float y)
    {
        Tovan2::MouseMessageData data = mouseAt(x, y, Tovan2::MouseMessageData::ButtonLeft);
        return target->onMouseLeftDown(&data);
    }
    bool release(Level* target, float x, float y)
    {
        Tovan2::MouseMessageData data = mouseAt(x, y);
        return target->onMouseLeftUp(&data);
    }

    std::unique_ptr<InstalledLevelContext> levels;
    std::unique_ptr<TestPlayerQueries> player;
};

} // namespace gametest
