// The world sprite as the level makes it: by class name from a Lua description.
#include "tests/support/game/GameTest.h"

namespace gametest
{
namespace
{

using SpriteExtTest = GameTest;

// Makes a sprite from a Lua description, checks its values in C++ and, once published, its Lua
// class, and then checks that calcValue gets its answer from the level.
TEST_F(SpriteExtTest, MadeByClassNameWithItsLuaClass)
{
    SpriteExt* sprite = create<SpriteExt>("{class = 'SpriteExt', name = 'bed', x = 10, y = 20}");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getName(), "bed");
    EXPECT_FLOAT_EQ(sprite->getOwnWorldX(), 10.0f) << "the description's place is the world position";
    EXPECT_FLOAT_EQ(sprite->getOwnWorldY(), 20.0f);
    publish("bed", sprite);
    EXPECT_TRUE(truth("getmetatable(bed) == getClass('SpriteExt')"));
}

TEST_F(SpriteExtTest, ValuesComeFromTheLevel)
{
    SpriteExt* sprite = keep(new SpriteExt("lamp"));
    // Overrides the default only for 'speed', so 'other' must come back as the 1.5 passed in.
    level.values = [](const std::string& name, float defaultValue, SpriteExt*)
    { return name == "speed" ? 3.0f : defaultValue; };
    EXPECT_FLOAT_EQ(sprite->calcValue("speed", 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(sprite->calcValue("other", 1.5f), 1.5f);
}

} // namespace
} // namespace gametest
