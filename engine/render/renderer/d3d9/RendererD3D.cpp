// The Direct3D back end's life: loading the library, choosing adapter and mode, creating and
// resetting the device, and the resources that go with each device.
#include "engine/render/renderer/d3d9/RendererD3D.h"

#include <algorithm>
#include <cmath>

#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/RenderWindow.h"
#include "engine/render/renderer/d3d9/BufferD3D.h"
#include "engine/render/renderer/d3d9/DeviceWindowD3D.h"
#include "engine/render/renderer/d3d9/IndexBufferD3D.h"
#include "engine/render/renderer/d3d9/VertexBufferD3D.h"
#include "engine/render/renderer/d3d9/VertexDeclarationD3D.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

namespace
{

// How far the adapter examination got: the error code when no adapter serves.
enum eAdapterLevel
{
    LEVEL_NONE,
    LEVEL_EXAMINED,
    LEVEL_MODE_READ,
    LEVEL_HARDWARE,
    LEVEL_TEXTURES,
};

// Turns the furthest step that any adapter reached into the error for the step after it. The
// default case is LEVEL_TEXTURES: an adapter passed all the checks, but no mode was chosen.
int errorForLevel(int level)
{
    switch (level)
    {
    case LEVEL_NONE:
        return Renderer::ERROR_NO_ADAPTER;
    case LEVEL_EXAMINED:
        return Renderer::ERROR_DISPLAY_MODE;
    case LEVEL_MODE_READ:
        return Renderer::ERROR_NO_HARDWARE;
    case LEVEL_HARDWARE:
        return Renderer::ERROR_TEXTURE_SIZE;
    default:
        return Renderer::ERROR_NO_FITTING_MODE;
    }
}

} // namespace

RendererD3D::RendererD3D(ImageManager* imageManager, iRenderWindow* window, MessageSender* messageSender)
    : Renderer(imageManager, window), m_messageSender(messageSender), m_states{}
{
}

RendererD3D::~RendererD3D()
{
    releaseAll();
}

// Runs from the destructor and at the start of init, so init can be called again after a failure.
// Everything made by the device goes before the device, and the library goes last because the code
// of the Direct3D objects lives in it.
void RendererD3D::releaseAll()
{
    if (ImageManager* images = getImageManager())
        images->releaseAllRenderTargets();
    releaseResources();
    m_device.reset();
    m_direct3D.reset();
    m_library.reset();
    m_initialised = false;
    m_deviceLost = false;
    m_chosenMode = DisplayModeD3D();
    m_letterbox = LetterboxD3D();
}

void RendererD3D::releaseResources()
{
    // Must run while m_device still exists, since it also unbinds the buffers from the device
    // before their wrappers are dropped.
    releaseDeviceResources();
    m_vertexBufferD3D.reset();
    m_indexBufferD3D.reset();
    m_backBufferD3D.reset();
    Renderer::releaseResources();
}

// Builds everything from nothing in dependency order: library, Direct3D object, adapter and mode,
// caps, present parameters, device, then states and resources. An early return leaves
// m_initialised false, as releaseAll set it, and whatever was made so far stays until the next
// releaseAll.
int RendererD3D::init()
{
    releaseAll();
    m_library = std::make_unique<d3d::Library>();
    if (!m_library->open())
        return ERROR_LIBRARY_MISSING;
    const d3d::CreateFunction create = m_library->createFunction();
    if (!create)
        return ERROR_NO_CREATE_FUNCTION;
    m_direct3D.reset(create(d3d::SdkVersion));
    if (!m_direct3D)
        return ERROR_CREATE_OBJECT;

    // Found before the mode choice, which uses the window's monitor to prefer an adapter.
    m_deviceWindow = getWindow() ? findDeviceWindow(getWindow()->getPlatformWindowId()) : nullptr;
    int code = selectAdapterAndMode();
    if (code != ERROR_NONE)
        return code;

    const uint32_t adapter = uint32_t(m_chosenMode.adapter);
    d3d::AdapterIdentifier identifier;
    if (!d3d::succeeded(m_direct3D->getAdapterIdentifier(adapter, 0, identifier)))
        return ERROR_ADAPTER_ID;
    d3d::DisplayMode current;
    if (!d3d::succeeded(m_direct3D->getDeviceCaps(adapter, d3d::DeviceType::Hal, m_caps)) ||
        !d3d::succeeded(m_direct3D->getAdapterDisplayMode(adapter, current)))
        return ERROR_NO_FITTING_MODE;

    // The caps are unsigned 32-bit values; limiting them to 2^30 keeps the conversion to int
    // positive.
    m_maxTextureWidth = int(std::min<uint32_t>(m_caps.maxTextureWidth, 1u << 30));
    m_maxTextureHeight = int(std::min<uint32_t>(m_caps.maxTextureHeight, 1u << 30));
    m_powerOfTwoTextures = (m_caps.textureCaps & d3d::textureCaps::Pow2) != 0;
    m_squareTextures = (m_caps.textureCaps & d3d::textureCaps::SquareOnly) != 0;
    m_separateBlend = (m_caps.primitiveMiscCaps & d3d::miscCaps::SeparateAlphaBlend) != 0;

    code = makePresentParameters();
    if (code != ERROR_NONE)
        return code;
    // Vertex processing is fixed when the device is created. createDeviceResources repeats this
    // caps test so that the vertex buffer is made for the same kind of processing.
    const bool hardware = (m_caps.devCaps & d3d::devCaps::HwTransformAndLight) != 0;
    const uint32_t behaviour =
        (hardware ? d3d::create::HardwareVertexProcessing : d3d::create::SoftwareVertexProcessing) |
        d3d::create::Multithreaded;
    if (!d3d::succeeded(m_direct3D->createDevice(adapter, d3d::DeviceType::Hal, m_deviceWindow, behaviour,
                                                 m_presentParameters, m_device)) ||
        !m_device)
    {
        m_device.reset();
        return ERROR_CREATE_DEVICE;
    }

    // States and projection need the device, and the resources need m_caps and m_letterbox, all of
    // which are set by now.
    setInitialStates();
    updateProjection();
    createDeviceResources();
    updateCursor();
    m_initialised = true;
    return ERROR_NONE;
}

// Direct3D 9 resets a device only when no default-pool resource is left, so render targets and
// device buffers are released before anything else. Adapter, mode and present parameters are then
// worked out afresh, and the resources are made again after the reset. m_deviceLost is cleared
// only when all of it succeeded.
int RendererD3D::resetDevice()
{
    if (ImageManager* images = getImageManager())
        images->releaseAllRenderTargets();
    releaseDeviceResources();
    if (!m_device)
        return ERROR_NULL_DEVICE;
    if (m_device->testCooperativeLevel() == d3d::Result::DeviceLost)
    {
        // Not resettable yet: the frames keep their resources until the next try.
        createDeviceResources();
        return ERROR_REINITIALISATION;
    }
    // The window is looked up again because its system window may have changed since init.
    if (getWindow())
        m_deviceWindow = findDeviceWindow(getWindow()->getPlatformWindowId());
    int code = selectAdapterAndMode();
    if (code != ERROR_NONE)
        return code;
    code = makePresentParameters();
    if (code != ERROR_NONE)
        return code;
    if (!d3d::succeeded(m_device->reset(m_presentParameters)))
        return ERROR_REINITIALISATION;
    // A reset puts the device's states back to their defaults, so they have to be sent again
    // before anything is drawn.
    setInitialStates();
    updateProjection();
    createDeviceResources();
    updateCursor();
    forgetTextureStage();
    m_deviceLost = false;
    return ERROR_NONE;
}

void RendererD3D::fullScreenSize(int& width, int& height) const
{
    // The window's real pixels when it knows them: the picture must fit what is drawn into, and
    // the window manager may have given the window less than the mode.
    const iRenderWindow* window = getWindow();
    if (window && window->getDrawableSize(width, height) && width > 0 && height > 0)
        return;
    width = m_chosenMode.width;
    height = m_chosenMode.height;
}

bool RendererD3D::isFullScreenShown() const
{
    const iRenderWindow* window = getWindow();
    return window && window->isFullScreen() && !window->isMinimized();
}

// Chooses in two rounds: the best mode of each usable adapter becomes a candidate, then the best
// candidate wins. It also sets the letterbox and tells the window how its pixels map to the game's
// view. m_direct3D must exist.
int RendererD3D::selectAdapterAndMode()
{
    const uint32_t adapterCount = m_direct3D->getAdapterCount();
    // A reset stays on the adapter chosen before.
    const bool reselect = m_chosenMode.adapter >= 0 && uint32_t(m_chosenMode.adapter) < adapterCount;
    // Adapter 0 is preferred unless an earlier choice still holds or an adapter drives the monitor
    // the window is on.
    int preferred = 0;
    if (reselect)
    {
        preferred = m_chosenMode.adapter;
    }
    else if (const d3d::Monitor monitor = d3d::monitorFromWindow(m_deviceWindow))
    {
        for (uint32_t a = 0; a < adapterCount; ++a)
        {
            if (m_direct3D->getAdapterMonitor(a) == monitor)
            {
                preferred = int(a);
                break;
            }
        }
    }
    const int gameWidth = getWindowViewWidth();
    const int gameHeight = getWindowViewHeight();
    const DisplayModeD3D wanted(gameWidth, gameHeight, DisplayModeD3D::FORMAT_NONE, preferred);

    ROVodiru<DisplayModeD3D> candidates;
    int level = LEVEL_NONE;
    // With adapter 1 chosen before, the loop visits only 1; on a first choice it visits all of
    // them.
    const uint32_t first = reselect ? uint32_t(preferred) : 0;
    const uint32_t last = reselect ? uint32_t(preferred) + 1 : adapterCount;
    for (uint32_t a = first; a < last; ++a)
    {
        // The level only rises, so the adapter that got furthest decides the error. If one adapter
        // cannot report its mode and another has textures that are too small, the result is
        // ERROR_TEXTURE_SIZE.
        level = std::max<int>(level, LEVEL_EXAMINED);
        d3d::DisplayMode current;
        if (!d3d::succeeded(m_direct3D->getAdapterDisplayMode(a, current)))
            continue;
        level = std::max<int>(level, LEVEL_MODE_READ);
        d3d::Caps caps;
        if (!d3d::succeeded(m_direct3D->getDeviceCaps(a, d3d::DeviceType::Hal, caps)))
            continue;
        level = std::max<int>(level, LEVEL_HARDWARE);
        if (caps.maxTextureWidth < MIN_TEXTURE_SIDE || caps.maxTextureHeight < MIN_TEXTURE_SIDE)
            continue;
        level = std::max<int>(level, LEVEL_TEXTURES);

        ROVodiru<DisplayModeD3D> modes;
        // Only modes in the adapter's current format are listed, the same format
        // makePresentParameters gives the back buffer.
        const uint32_t count = m_direct3D->getAdapterModeCount(a, current.format);
        for (uint32_t i = 0; i < count; ++i)
        {
            d3d::DisplayMode mode;
            if (d3d::succeeded(m_direct3D->enumAdapterModes(a, current.format, i, mode)))
                addDisplayMode(modes,
                               DisplayModeD3D(int(mode.width), int(mode.height), int(mode.format), int(a)));
        }
        // The adapter's present mode is passed along as a target in this round; the final round
        // between adapters has none.
        const DisplayModeD3D target(int(current.width), int(current.height), int(current.format), int(a));
        const int best = chooseDisplayMode(modes, wanted, &target);
        if (best >= 0)
            candidates.pushBack(modes[best]);
    }
    // This index counts candidates, not adapters, since adapters that failed a check added none.
    // The adapter number travels inside the mode.
    const int best = chooseDisplayMode(candidates, wanted, nullptr);
    if (best < 0)
        return errorForLevel(level);
    m_chosenMode = candidates[best];

    // Starts from the 1:1 letterbox, so leaving full screen also clears the old offsets, and the
    // window receives a mapping in either case.
    m_letterbox = LetterboxD3D();
    if (isFullScreenShown())
    {
        int width = 0;
        int height = 0;
        fullScreenSize(width, height);
        m_letterbox = LetterboxD3D::compute(width, height, gameWidth, gameHeight);
    }
    if (iRenderWindow* window = getWindow())
        window->setViewMapping(m_letterbox.offsetX, m_letterbox.offsetY, m_letterbox.scaleX,
                               m_letterbox.scaleY);
    return ERROR_NONE;
}

// Fills m_presentParameters for both createDevice and reset. It relies on selectAdapterAndMode
// having set m_chosenMode, whose adapter number is used here without a check.
int RendererD3D::makePresentParameters()
{
    iRenderWindow* window = getWindow();
    // A window that names a system window must have one; one that names none renders into memory.
    if (!window || (window->getPlatformWindowId() != 0 && !m_deviceWindow))
        return ERROR_NO_WINDOW;
    d3d::DisplayMode current;
    if (!d3d::succeeded(m_direct3D->getAdapterDisplayMode(uint32_t(m_chosenMode.adapter), current)))
        return ERROR_DISPLAY_MODE;
    const bool fullScreen = isFullScreenShown();
    int emulatedWidth = 0, emulatedHeight = 0;
    const bool emulated = window->getEmulatedFullScreenSize(emulatedWidth, emulatedHeight);

    int fullWidth = 0;
    int fullHeight = 0;
    fullScreenSize(fullWidth, fullHeight);
    d3d::PresentParameters& pp = m_presentParameters;
    // Starting from a fresh structure keeps values of an earlier device out of the fields that are
    // not set below.
    pp = d3d::PresentParameters();
    // A negative size is raised to 0 before the conversion, as -1 would otherwise become
    // 4294967295.
    pp.backBufferWidth = uint32_t(std::max(fullScreen ? fullWidth : window->getViewWidth(), 0));
    pp.backBufferHeight = uint32_t(std::max(fullScreen ? fullHeight : window->getViewHeight(), 0));
    pp.backBufferFormat = current.format;
    pp.backBufferCount = 1;
    pp.multiSampleType = 0;
    pp.swapEffect = d3d::SwapEffect::Flip;
    pp.deviceWindow = m_deviceWindow;
    // Exclusive mode needs all three: shown full screen, not emulated, and a real device window. A
    // full-screen window without a system window thus gets windowed true, yet keeps the
    // full-screen back buffer size.
    pp.windowed = !(fullScreen && !emulated && m_deviceWindow);
    pp.enableAutoDepthStencil = hasZBuffer();
    pp.autoDepthStencilFormat = hasZBuffer() ? d3d::Format::D16 : d3d::Format::Unknown;
    pp.presentationInterval = getVerticalSync() ? d3d::presentInterval::One : d3d::presentInterval::Immediate;
    return ERROR_NONE;
}

// Used after creating or resetting the device and when a reset has to wait. The wrapper objects
// are made once and refilled afterwards, so contexts and the base class can keep pointing at the
// same ones.
void RendererD3D::createDeviceResources()
{
    if (!m_device)
        return;
    std::shared_ptr<d3d::Surface> surface;
    if (d3d::succeeded(m_device->getBackBuffer(0, 0, surface)) && surface)
    {
        // The size is read from the surface itself, so the wrapper matches what the device really
        // made, not what was asked for.
        const int width = int(surface->desc().width);
        const int height = int(surface->desc().height);
        if (!m_backBufferD3D)
        {
            m_backBufferD3D = std::make_shared<BufferD3D>(this, surface, width, height);
            m_backBufferD3D->setSelf(m_backBufferD3D);
        }
        else
        {
            m_backBufferD3D->setSurface(surface, width, height);
        }
        if (getBackBuffer() != m_backBufferD3D)
            setBackBuffer(m_backBufferD3D);
        // The offset is in game units and is rounded to whole ones, so 170.67 becomes 171.
        // Wide-screen content starts at the corner instead.
        if (isFullScreenShown() && !isWideScreenContent())
            m_backBufferD3D->setViewOffset(int(std::lround(m_letterbox.offsetX)),
                                           int(std::lround(m_letterbox.offsetY)));
        else
            m_backBufferD3D->setViewOffset(0, 0);
    }
    else if (m_backBufferD3D)
    {
        // The main context keeps its target; without a surface it takes no frames.
        m_backBufferD3D->releaseSurface();
    }

    // Both buffers are made together, so testing the vertex buffer covers the index buffer too.
    if (!m_vertexBufferD3D)
    {
        m_vertexBufferD3D = std::make_shared<VertexBufferD3D>(this, getVertexCapacity());
        m_indexBufferD3D = std::make_shared<IndexBufferD3D>(this, getIndexCapacity());
        setBuffers(m_vertexBufferD3D, m_indexBufferD3D);
    }
    const bool software = (m_caps.devCaps & d3d::devCaps::HwTransformAndLight) == 0;
    m_vertexBufferD3D->createDevice(*m_device, software);
    m_indexBufferD3D->createDevice(*m_device, false);

    m_vertexDeclaration = VertexDeclarationD3D::create(*m_device);
    if (m_vertexDeclaration)
        m_device->setVertexDeclaration(m_vertexDeclaration->get());
    // The stream is bound only when the buffer exists; a failed creation leaves stream 0 as
    // releaseDeviceResources left it, empty.
    if (m_vertexBufferD3D->getDeviceBuffer())
        m_device->setStreamSource(0, m_vertexBufferD3D->getDeviceBuffer(), 0, VertexDeclarationD3D::STRIDE);
    m_device->setIndices(m_indexBufferD3D->getDeviceBuffer());
}

// Gives up what belongs to the device but keeps the wrappers, which createDeviceResources fills
// again. It also works without a device, when there is nothing to unbind.
void RendererD3D::releaseDeviceResources()
{
    if (m_backBufferD3D)
        m_backBufferD3D->releaseSurface();
    if (m_vertexBufferD3D)
        m_vertexBufferD3D->releaseDevice();
    if (m_indexBufferD3D)
        m_indexBufferD3D->releaseDevice();
    m_vertexDeclaration.reset();
    if (m_device)
    {
        // The device holds its own references to whatever is bound, so stream, indices and texture
        // must be unbound before those resources can really be freed.
        m_device->setStreamSource(0, nullptr, 0, 0);
        m_device->setIndices(nullptr);
        m_device->setTexture(0, nullptr);
    }
    // The device's bindings have just been emptied, so what was remembered about them no longer
    // holds.
    forgetBindings();
}

} // namespace Tovan2
