#pragma once
// Fixture of the painter and dialog tests: a Lua state that ran the real "engine/core.lua", an
// object factory, a null renderer whose images keep their pixels in memory, and a synchronous
// resource manager with one section, "art", of solid or patterned pictures written as PNG files
// into a temporary data folder. All of it is published through a scene context.
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/scene/dialog/DialogPainter.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSceneContext.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dialogtest
{

using namespace Tovan2;

// The scene context with the services the dialog asks of the application: resources, property
// definitions by name and the game window's size.
class DialogTestContext : public testsupport::TestSceneContext
{
public:
    ResourceManagerBase* getResources() const override { return resources; }
    bool getViewSize(int& width, int& height) override
    {
        if (viewWidth <= 0)
            return false;
        width = viewWidth;
        height = viewHeight;
        return true;
    }
    std::shared_ptr<PropertyNode> getDefinition(const std::string& name) override
    {
        auto found = definitions.find(name);
        return found != definitions.end() ? found->second : nullptr;
    }

    ResourceManagerBase* resources = nullptr;
    int viewWidth = 0;
    int viewHeight = 0;
    std::map<std::string, std::shared_ptr<PropertyNode>> definitions;
};

// Pixel colour of a picture from its position.
using PixelFunction = std::function<uint32_t(int x, int y)>;

inline PixelFunction solid(uint32_t argb)
{
    return [argb](int, int) { return argb; };
}

class PainterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<LuaState>();
        L = host->getInterpreter();
        ASSERT_TRUE(testsupport::runCoreLuaScript(*host));
        factory = std::make_unique<ObjectFactory>(host.get());
        factory->addFactory("GameNode", GameNode::createFactory());
        factory->addSharedFactory("DialogPainter", DialogPainter::createFactory());
        context = makeContext();
        context->luaState = host.get();
        context->objectFactory = factory.get();
        current = std::make_unique<testsupport::CurrentFolder>(folder.path());
        resources = std::make_unique<ResourceManagerBase>(host.get(), factory.get(),
                                                          ResourceManagerBase::eLoaderMode::SYNCHRONOUS);
        context->resources = resources.get();
        section = std::make_shared<ResourceSection>("art");
        resources->addSection(section);
        ASSERT_EQ(lua_gettop(L), 0);
    }

    void TearDown() override
    {
        if (L)
        {
            EXPECT_EQ(lua_gettop(L), 0) << "Lua stack not restored";
        }
        // The pictures' textures go before the renderer that made them.
        resources.reset();
        section.reset();
        current.reset();
    }

    // The context of the test; fixtures that need more services make a subclass.
    virtual std::unique_ptr<DialogTestContext> makeContext() { return std::make_unique<DialogTestContext>(); }

    // Writes a picture and lists it in the section "art" under the name.
    void addPicture(const std::string& name, int width, int height, const PixelFunction& pixel)
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(pixel(x, y));
        filestest::writeBytes(folder / (name + ".png"), picturetest::pngFromArgb(width, height, pixels));
        section->store(name, std::make_shared<ResourceImage>(pictureRenderer, name + ".png", "", 1,
                                                             ResourceImage::PADDING_OFF));
    }

    // A plain image of the renderer, its pixels in memory.
    std::shared_ptr<Image> plainImage(int width, int height)
    {
        return renderer.createImage("target", width, height, true);
    }

    static uint32_t pixelAt(const Image& image, int x, int y)
    {
        const std::shared_ptr<ImageFrame> frame = image.getFirstFrame();
        ScopedLock lock(*frame->getImageData(), Lockable::LOCK_READ);
        const uint32_t* pixel = frame->getPixelAddress(x, y);
        return pixel ? *pixel : 0xDEADBEEFu;
    }

    LuaVar run(const std::string& code) { return host->doString(code); }

    testsupport::TempFolder folder;
    std::unique_ptr<testsupport::CurrentFolder> current;
    std::unique_ptr<LuaState> host;
    lua_State* L = nullptr;
    std::unique_ptr<ObjectFactory> factory;
    std::unique_ptr<DialogTestContext> context;
    RendererNull renderer{nullptr, nullptr};
    // The renderer that makes the pictures' textures.
    Renderer* pictureRenderer = &renderer;
    std::unique_ptr<ResourceManagerBase> resources;
    std::shared_ptr<ResourceSection> section;
};

} // namespace dialogtest
