// Finding the device at run time, SDL's displays as adapters, presenting into an SDL window.
#include "platform/d3d9/Library.h"

#include "tests/d3d9/D3d9TestSupport.h"

#include <SDL.h>

#include <cstdlib>

using namespace d3d9test;

namespace
{

// These tests stay headless: SDL's dummy video driver unless the caller chose another.
void useDummyVideo()
{
    // The final 0 keeps a value that is already in the environment. The call must come before
    // anything starts SDL's video, since SDL picks its driver then.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
}

} // namespace

TEST(Library, BuiltInDeviceIsFound)
{
    Library library("");
    ASSERT_TRUE(library.open());
    const CreateFunction create = library.createFunction();
    ASSERT_NE(nullptr, create);
    // The simulated system stays set until nullopt replaces it, so it is put back before the first
    // assertion that could leave the test. The adapter count is read after that, so the object
    // must go on answering from the system it was created with.
    setSimulatedSystem(oneAdapter());
    std::unique_ptr<iDirect3D> d3d(create(SdkVersion));
    setSimulatedSystem(std::nullopt);
    ASSERT_NE(nullptr, d3d);
    EXPECT_EQ(1u, d3d->getAdapterCount());
    // Another version number than SdkVersion gets null instead of an object, so there is nothing
    // to release here.
    EXPECT_EQ(nullptr, create(SdkVersion - 1));
}

TEST(Library, MissingLibraryAndMissingFunctionAreTold)
{
    Library missing("/nonexistent/libplatform_d3d9.so");
    EXPECT_FALSE(missing.open());
    EXPECT_FALSE(missing.error().empty());
    // Asking for the function after a failed open must be harmless and give null.
    EXPECT_EQ(nullptr, missing.createFunction());

    // A library that opens but does not export the creation function.
    Library wrong("libc.so.6");
    // Opening succeeds for a library that merely loads. The missing export only shows in
    // createFunction(), so a caller has to check both results.
    ASSERT_TRUE(wrong.open());
    EXPECT_EQ(nullptr, wrong.createFunction());
}

TEST(Library, SimulatedSystemCanRefuseCreation)
{
    SystemDesc system = oneAdapter();
    system.creationFails = true;
    setSimulatedSystem(system);
    EXPECT_EQ(nullptr, createDirect3D(SdkVersion));
    // EXPECT_EQ does not leave the test on failure, so this reset is reached and later tests don't
    // inherit the refusing system.
    setSimulatedSystem(std::nullopt);
}

TEST(Library, SdlDisplaysBecomeAdapters)
{
    // SDL's dummy video driver has one display with a 32-bit mode.
    useDummyVideo();
    std::unique_ptr<iDirect3D> d3d(createDirect3D(SdkVersion));
    ASSERT_NE(nullptr, d3d);
    // A machine whose SDL offers no display yields an object with zero adapters, not null. That
    // counts as a skip, not as a failure.
    if (d3d->getAdapterCount() == 0)
    {
        GTEST_SKIP() << "no video driver";
    }
    DisplayMode current;
    ASSERT_EQ(Result::Ok, d3d->getAdapterDisplayMode(0, current));
    EXPECT_GT(current.width, 0u);
    EXPECT_EQ(Format::X8R8G8B8, current.format);
    EXPECT_GE(d3d->getAdapterModeCount(0, Format::X8R8G8B8), 1u);
    Caps caps;
    ASSERT_EQ(Result::Ok, d3d->getDeviceCaps(0, DeviceType::Hal, caps));
    EXPECT_GE(caps.maxTextureWidth, 1024u);
    EXPECT_EQ(Result::Ok, d3d->checkDeviceFormat(0, DeviceType::Hal, Format::X8R8G8B8, usage::RenderTarget,
                                                 ResourceType::Texture, Format::A8R8G8B8));
}

TEST(Library, PresentsIntoAnSdlWindow)
{
    useDummyVideo();
    std::unique_ptr<iDirect3D> d3d(createDirect3D(SdkVersion));
    ASSERT_NE(nullptr, d3d);
    if (d3d->getAdapterCount() == 0)
    {
        GTEST_SKIP() << "no video driver";
    }
    SDL_Window* window = SDL_CreateWindow("d3d9", 0, 0, 32, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, window) << SDL_GetError();
    EXPECT_EQ(1, monitorFromWindow(window));
    {
        // The inner scope releases the device before the window it presents into is destroyed.
        PresentParameters pp; // size and format from the window and the display
        pp.deviceWindow = window;
        std::shared_ptr<iDevice> device;
        ASSERT_EQ(Result::Ok, d3d->createDevice(0, DeviceType::Hal, window, create::SoftwareVertexProcessing,
                                                pp, device));
        // createDevice writes the sizes it chose back into pp, here the 32 × 16 of the window.
        EXPECT_EQ(32u, pp.backBufferWidth);
        EXPECT_EQ(16u, pp.backBufferHeight);
        ASSERT_EQ(Result::Ok, device->clear(0, nullptr, clear::Target, 0xFF336699, 1, 0));
        ASSERT_EQ(Result::Ok, device->present());
        // The surface belongs to the window and must not be freed here.
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        ASSERT_NE(nullptr, screen);
        SDL_LockSurface(screen);
        Uint8 r = 0, g = 0, b = 0;
        // SDL_GetRGB decodes the first pixel through the surface's own format, so the check holds
        // for different channel orders. The cast reads four bytes per pixel.
        SDL_GetRGB(*static_cast<Uint32*>(screen->pixels), screen->format, &r, &g, &b);
        SDL_UnlockSurface(screen);
        EXPECT_EQ(0x33, r);
        EXPECT_EQ(0x66, g);
        EXPECT_EQ(0x99, b);
    }
    SDL_DestroyWindow(window);
}
