#pragma once
// Fixture of the sprite tests: the animation description fixture (Lua state with the real
// "engine/core.lua", object factory, animation tree with a scene root, a published scene context)
// with the class "Sprite" made by its own factory, and images of frames cut from no texture.
#include "tests/scene/modifiers/describe/DescribeTestSupport.h"

#include "engine/core/geometry/Quad.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/scene/modifiers/describe/NodeAnimationLua.h"
#include "engine/scene/sprite/Sprite.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SpriteTesting
{

using namespace Tovan2;

// count frames of width × height side by side, each with the offset.
inline std::shared_ptr<Image> makeImage(int count, int width, int height, Point_t<float> offset = {})
{
    std::vector<std::shared_ptr<ImageFrame>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(
            std::make_shared<ImageFrame>(offset, Rectangle_t<int>(i * width, 0, width, height), nullptr));
    return std::make_shared<Image>(frames);
}

// The scene services of the description fixture, with a resource manager to look images up in.
class SpriteServices : public DescribeTesting::TestServices
{
public:
    ResourceManagerBase* getResources() const override { return resources; }

    ResourceManagerBase* resources = nullptr;
};

class SpriteTest : public DescribeTesting::DescribeTest
{
protected:
    std::unique_ptr<testsupport::TestSceneContext> makeContext() override
    {
        auto made = std::make_unique<SpriteServices>();
        services = made.get();
        spriteServices = made.get();
        return made;
    }

    void SetUp() override
    {
        DescribeTest::SetUp();
        factory->addFactory("Sprite", Sprite::createFactory());
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto it = strings.find(id);
            // The string table gives empty text for an id it lacks.
            out = it == strings.end() ? std::string() : it->second;
            return true;
        };
        ASSERT_EQ(lua_gettop(L), 0);
    }

    // A sprite held by the test until it ends.
    Sprite* newSprite(float x = 0.0f, float y = 0.0f, std::shared_ptr<Image> image = nullptr)
    {
        auto* made = new Sprite(x, y, std::move(image));
        nodes.push_back(SmartPtr<GameNode>(made));
        return made;
    }

    Sprite* sizedSprite(float x, float y, float width, float height)
    {
        auto* made = new Sprite(x, y, width, height);
        nodes.push_back(SmartPtr<GameNode>(made));
        return made;
    }

    // The sprite's table as the global of that name.
    void expose(const std::string& name, Sprite* sprite)
    {
        setGlobalObject(name, static_cast<GameNode*>(sprite));
    }

    // The string table the context's text lookup reads.
    std::map<std::string, std::string> strings;
    SpriteServices* spriteServices = nullptr;
};

} // namespace SpriteTesting
