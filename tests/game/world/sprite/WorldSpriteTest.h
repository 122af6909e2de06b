#pragma once
// The fixture of the world sprite's tests: world sprites made on the spot with a base animation in
// the section "objects", and images of a known size and frame count for the names they play.
#include "tests/support/game/GameTest.h"

#include <string>

namespace gametest
{

class WorldSpriteTest : public GameTest
{
protected:
    // A world sprite kept by the fixture, under the root, with that base animation.
    SpriteExt* sprite(const std::string& base = std::string(), const std::string& name = "sprite")
    {
        SpriteExt* made = keep(new SpriteExt(name));
        root->addChild(made);
        if (!base.empty())
            made->setBaseAnimation(base);
        return made;
    }

    // An image in "objects".
    void image(const std::string& name, int frames = 1, int width = 20, int height = 30)
    {
        ASSERT_NE(addImage("objects", name, width, height, frames), nullptr) << name;
    }

    // A node of the root's tree published as a Lua global.
    void global(const std::string& name, Tovan2::GameNode* node) { publish(name, node); }
};

} // namespace gametest
