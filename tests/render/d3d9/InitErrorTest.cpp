// Every way init can fail reports its own code, and a failed init leaves no device behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/VertexBuffer.h"
#include "tests/render/d3d9/D3DTestSetup.h"

namespace
{

using namespace d3dtest;
using Tovan2::Renderer;

// A window that names a system window which does not exist.
class PhantomWindow : public TestWindow
{
public:
    using TestWindow::TestWindow;
    // The window is otherwise an ordinary test window, so the id alone makes init fail.
    uint32_t getPlatformWindowId() const override { return 4711; }
};

TEST(InitErrors, AMissingLibraryIsReported)
{
    // Set before init, because that is when the library is looked for; building the renderer does
    // not need it.
    LibraryPath path("/nonexistent/libplatform_d3d9.so");
    D3DSetup setup(64, 64);
    EXPECT_EQ(setup.init(), Renderer::ERROR_LIBRARY_MISSING);
    EXPECT_FALSE(setup.renderer->isInitialised());
    EXPECT_STREQ(Renderer::getErrorText(Renderer::ERROR_LIBRARY_MISSING),
                 "DirectX DLL not found.\nPlease make sure DirectX 9 or higher is installed.");
}

TEST(InitErrors, ALibraryWithoutTheCreationFunctionIsReported)
{
    // The library can be loaded but has no Direct3D creation function, so the error differs from
    // that of a missing library.
    LibraryPath path("libz.so.1");
    D3DSetup setup(64, 64);
    EXPECT_EQ(setup.init(), Renderer::ERROR_NO_CREATE_FUNCTION);
}

TEST(InitErrors, TheLibraryIsLookedForAgainAtTheNextInit)
{
    D3DSetup setup(64, 64);
    {
        // The wrong path holds for this block only. The same renderer must then succeed, which it
        // could not if the first failure were remembered.
        LibraryPath path("/nonexistent/libplatform_d3d9.so");
        EXPECT_EQ(setup.init(), Renderer::ERROR_LIBRARY_MISSING);
    }
    EXPECT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_TRUE(setup.renderer->isInitialised());
}

TEST(InitErrors, AFailingCreationFunctionIsReported)
{
    d3d::SystemDesc system = desktopSystem();
    // The library and its function are there, but the call gives no Direct3D object, one step
    // further than the missing function.
    system.creationFails = true;
    D3DSetup setup(64, 64, system);
    EXPECT_EQ(setup.init(), Renderer::ERROR_CREATE_OBJECT);
}

TEST(InitErrors, AFailingDeviceIsReportedAndDropped)
{
    d3d::AdapterDesc adapter = adapterWith(mode(1024, 768));
    // The Direct3D object is made and the device is not, so init has got part of the way and has
    // to clean up after itself.
    adapter.deviceCreationFails = true;
    D3DSetup setup(64, 64, systemOf({adapter}));
    EXPECT_EQ(setup.init(), Renderer::ERROR_CREATE_DEVICE);
    // Neither the device nor a main context may be left, so callers can take a null pointer as the
    // sign that there is nothing to draw with.
    EXPECT_FALSE(setup.renderer->getDevice());
    EXPECT_FALSE(setup.renderer->getMainContext());
}

TEST(InitErrors, NoWindowIsReported)
{
    // The renderer is built by hand to give it a null window, so the simulated system has to be
    // set and cleared here as well.
    d3d::setSimulatedSystem(desktopSystem());
    Tovan2::ImageManager images;
    Tovan2::RendererD3D renderer(&images, nullptr);
    EXPECT_EQ(renderer.init(), Renderer::ERROR_NO_WINDOW);
    d3d::setSimulatedSystem(std::nullopt);
}

TEST(InitErrors, AWindowWhoseSystemWindowIsGoneIsReported)
{
    d3d::setSimulatedSystem(desktopSystem());
    {
        // The inner block destroys the renderer, the window and the images before the simulated
        // system is cleared.
        Tovan2::ImageManager images;
        PhantomWindow window(64, 64);
        Tovan2::RendererD3D renderer(&images, &window);
        EXPECT_EQ(renderer.init(), Renderer::ERROR_NO_WINDOW);
    }
    d3d::setSimulatedSystem(std::nullopt);
}

TEST(InitErrors, WithoutHardwareTransformTheDeviceProcessesVerticesInSoftware)
{
    d3d::AdapterDesc adapter = adapterWith(mode(1024, 768));
    // Without the capability flags there is no hardware transform; init has to fall back to
    // software vertex processing instead of failing.
    adapter.caps.devCaps = 0;
    D3DSetup setup(64, 64, systemOf({adapter}));
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    ASSERT_TRUE(setup.renderer->getMainContext());
    EXPECT_TRUE(setup.renderer->getMainContext()->beginFrame());
    // An open frame keeps the vertex buffer locked for writing, so this shows that the buffer can
    // be used on such a device too.
    EXPECT_TRUE(setup.renderer->getVertexBuffer()->isLocked());
    setup.renderer->getMainContext()->endFrame();
}

TEST(InitErrors, InitTakesTheDevicesTextureRules)
{
    d3d::AdapterDesc adapter = adapterWith(mode(1024, 768));
    // Both rules together turn 100 by 30 into 128 by 128: powers of two alone would give 128 by
    // 32, and the square rule raises the height.
    adapter.caps.textureCaps = d3d::textureCaps::Pow2 | d3d::textureCaps::SquareOnly;
    adapter.caps.maxTextureWidth = adapter.caps.maxTextureHeight = 2048;
    // With no such capabilities the renderer must report that it cannot blend alpha separately.
    adapter.caps.primitiveMiscCaps = 0;
    D3DSetup setup(64, 64, systemOf({adapter}));
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    EXPECT_TRUE(setup.renderer->needsPowerOfTwoTextures());
    EXPECT_TRUE(setup.renderer->needsSquareTextures());
    EXPECT_FALSE(setup.renderer->hasSeparateBlend());
    EXPECT_EQ(setup.renderer->getMaxTextureWidth(), 2048);
    std::shared_ptr<Tovan2::ImageData> image = setup.renderer->createImageData("t", 100, 30, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getTextureWidth(), 128);
    EXPECT_EQ(image->getTextureHeight(), 128);
}

TEST(InitErrors, VerticalSyncAndTheDepthBufferReachThePresentation)
{
    D3DSetup setup(64, 64);
    // Both settings are made before init, which builds the presentation parameters from them.
    setup.renderer->setVerticalSync(false);
    setup.renderer->setZBuffer(true);
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    const d3d::PresentParameters& pp = setup.renderer->getPresentParameters();
    // With vertical sync off, a present does not wait for the screen.
    EXPECT_EQ(pp.presentationInterval, uint32_t(d3d::presentInterval::Immediate));
    EXPECT_TRUE(pp.enableAutoDepthStencil);
    EXPECT_EQ(pp.autoDepthStencilFormat, d3d::Format::D16);
    EXPECT_EQ(pp.swapEffect, d3d::SwapEffect::Flip);
    EXPECT_EQ(pp.backBufferFormat, d3d::Format::X8R8G8B8);
}

} // namespace
