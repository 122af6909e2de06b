#pragma once
// A headless Direct3D back end for tests: a simulated system of adapters and display modes, a
// window of fixed size without a system window (the device presents into memory), a stepped
// clock with the image manager on it, and the renderer. The simulated system is set for the
// renderer's init and taken away again when the setup goes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/tasks/TaskManager.h"
#include "engine/core/tasks/iTaskClock.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/d3d9/RendererD3D.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "platform/d3d9/Direct3D.h"
#include "tests/render/scenes/PngFile.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/SteppedClock.h"

namespace d3dtest
{

namespace d3d = platform::d3d9;

using testsupport::SteppedClock;

inline d3d::DisplayMode mode(uint32_t width, uint32_t height)
{
    return d3d::DisplayMode{width, height, 60, d3d::Format::X8R8G8B8};
}

// Points the device library at a path for one scope.
class LibraryPath
{
public:
    explicit LibraryPath(const char* path)
    {
        const char* previous = std::getenv("LARKSPUR_D3D9_LIBRARY");
        m_had = previous != nullptr;
        if (m_had)
            m_previous = previous;
        setenv("LARKSPUR_D3D9_LIBRARY", path, 1);
    }
    ~LibraryPath()
    {
        if (m_had)
            setenv("LARKSPUR_D3D9_LIBRARY", m_previous.c_str(), 1);
        else
            unsetenv("LARKSPUR_D3D9_LIBRARY");
    }
    LibraryPath(const LibraryPath&) = delete;
    LibraryPath& operator=(const LibraryPath&) = delete;

private:
    bool m_had = false;
    std::string m_previous;
};

// One adapter showing `current`, offering it and the other modes.
inline d3d::AdapterDesc adapterWith(d3d::DisplayMode current, std::vector<d3d::DisplayMode> others = {})
{
    d3d::AdapterDesc adapter;
    adapter.current = current;
    adapter.modes = std::move(others);
    adapter.modes.push_back(current);
    return adapter;
}

inline d3d::SystemDesc systemOf(std::vector<d3d::AdapterDesc> adapters)
{
    d3d::SystemDesc system;
    system.adapters = std::move(adapters);
    return system;
}

// A desktop of 1024 × 768 that also offers 640 × 480 and 800 × 600.
inline d3d::SystemDesc desktopSystem()
{
    return systemOf({adapterWith(mode(1024, 768), {mode(640, 480), mode(800, 600)})});
}

// Also remembers the window's mouse mapping, and can be minimised.
class TestWindow : public Tovan2::RenderWindowFixed
{
public:
    using RenderWindowFixed::RenderWindowFixed;

    bool isMinimized() const override { return minimised; }
    bool getDrawableSize(int& width, int& height) const override
    {
        width = drawableWidth;
        height = drawableHeight;
        return drawableWidth > 0;
    }

    void setViewMapping(float offsetX, float offsetY, float scaleX, float scaleY) override
    {
        mapping[0] = offsetX;
        mapping[1] = offsetY;
        mapping[2] = scaleX;
        mapping[3] = scaleY;
        ++mappings;
    }

    float mapping[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    int mappings = 0;
    bool minimised = false;
    // 0: the window does not say.
    int drawableWidth = 0;
    int drawableHeight = 0;
};

class D3DSetup
{
public:
    D3DSetup(int width, int height, d3d::SystemDesc system = desktopSystem(), bool fullScreen = false)
        : window(width, height)
    {
        d3d::setSimulatedSystem(std::move(system));
        window.setFullScreen(fullScreen);
    }

    ~D3DSetup()
    {
        renderer.reset();
        d3d::setSimulatedSystem(std::nullopt);
    }

    int init() { return renderer->init(); }
    d3d::iDevice& device() { return *renderer->getDevice(); }
    d3d::DeviceStats stats() { return renderer->getDevice()->stats(); }

    // The back buffer as it stands, read back through the renderer.
    renderscenes::PixelImage readBackBuffer()
    {
        std::shared_ptr<Tovan2::ImageData> image = renderer->getBackBufferImage();
        return image ? renderscenes::readImage(*image) : renderscenes::PixelImage();
    }

    SteppedClock clock;
    Tovan2::TaskManager tasks{&clock};
    Tovan2::ImageManager images{&tasks};
    TestWindow window;
    std::unique_ptr<Tovan2::RendererD3D> renderer = std::make_unique<Tovan2::RendererD3D>(&images, &window);
};

// The setup a scene asks for: its view, full screen in its mode when it has one.
inline std::unique_ptr<D3DSetup> setupForScene(const renderscenes::SceneInfo& scene)
{
    if (scene.modeWidth > 0)
        return std::make_unique<D3DSetup>(
            scene.viewWidth, scene.viewHeight,
            systemOf(
                {adapterWith(mode(uint32_t(scene.modeWidth), uint32_t(scene.modeHeight)), {mode(640, 480)})}),
            true);
    return std::make_unique<D3DSetup>(scene.viewWidth, scene.viewHeight);
}

} // namespace d3dtest
