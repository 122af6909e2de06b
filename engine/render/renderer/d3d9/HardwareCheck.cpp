/*
 * Tests the machine in stages, each building on what the one before left behind: run() opens the
 * library, checkAdapters() creates the Direct3D object and keeps a device of the first fit
 * adapter, and testTextures() works on that device. Both of these return 0 or the number of the
 * step that stopped them, which fail() appends to a short code for the user. A failed run releases
 * everything it opened, while a passed one holds it until the object is destroyed.
 */
#include "engine/render/renderer/d3d9/HardwareCheck.h"

#include <algorithm>

#include "engine/core/context/EngineContext.h"
#include "engine/core/system/PlatformHelpers.h"
#include "engine/render/renderer/d3d9/DefaultStatesD3D.h"
#include "platform/os/Os.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

namespace
{

// The display driver that only draws into a plain frame buffer, without acceleration.
constexpr const char* FRAME_BUFFER_DRIVER = "framebuf";

// How far the adapter examination got.
enum eLevel
{
    // The values must rise in the order the tests run, because checkAdapters() compares them and
    // keeps the highest.
    LEVEL_NOT_EXAMINED = 0,
    LEVEL_NO_CAPS = 1,
    LEVEL_NO_32_BIT_MODE = 2,
    LEVEL_SMALL_TEXTURES = 3,
    LEVEL_PALETTISED = 4,
    LEVEL_NO_TEST_DEVICE = 5,
    LEVEL_NO_RENDER_TARGETS = 6,
    LEVEL_FIT = 7,
};

// The numbers shown do not follow the order of the levels: a missing test device gives 9, missing
// render targets 8. With no adapter at all the level stays 0 and the result is 3.
int resultForLevel(int level)
{
    switch (level)
    {
    case LEVEL_NO_CAPS:
        return 4;
    case LEVEL_NO_32_BIT_MODE:
        return 5;
    case LEVEL_SMALL_TEXTURES:
        return 6;
    case LEVEL_PALETTISED:
        return 7;
    case LEVEL_NO_TEST_DEVICE:
        return 9;
    case LEVEL_NO_RENDER_TARGETS:
        return 8;
    default:
        return 3;
    }
}

// Comparing as std::string matches the text of the code, not the address of the literal.
const char* textIdFor(const std::string& code)
{
    if (code == HardwareCheck::NO_DRIVER)
        return "CTEXT_ERROR_NO_DRIVER";
    if (code == HardwareCheck::WRONG_DIRECTX)
        return "CTEXT_ERROR_WRONG_DIRECTX";
    if (code == HardwareCheck::NO_HARDWARE_SUPPORT)
        return "CTEXT_ERROR_NO_HARDWARESUPPORT";
    return "CTEXT_ERROR_WRONG_DRIVER";
}

// Creation with retries, as drivers may need a moment after a mode change.
template <typename Create> bool createWithRetries(int tries, Create create)
{
    for (int i = 0; i < tries; ++i)
    {
        if (create())
            return true;
        // The pause follows the last failure too, so ten failed tries spend at least 100 ms here.
        platform::os::sleepMs(HardwareCheck::RETRY_PAUSE_MS);
    }
    return false;
}

// Pre-transformed, coloured, textured: what the test quad is drawn with.
struct TestVertex
{
    // The device reads these as raw bytes, so the order must match the vertex format flags set in
    // testTextures(): position and rhw take 16 bytes, the colour 4 and the texture coordinates 8,
    // 28 in all.
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(TestVertex) == 28, "pre-transformed vertices are 28 bytes");

} // namespace

HardwareCheck::HardwareCheck(iEngineContext* context) : m_context(context) {}

HardwareCheck::~HardwareCheck()
{
    release();
}

void HardwareCheck::release()
{
    // Reverse order of creation: the device, the Direct3D object that made it, then the library
    // that supplied the create function.
    m_device.reset();
    m_direct3D.reset();
    m_library.reset();
}

bool HardwareCheck::run(bool usingBuffering)
{
    m_failure.clear();
    d3d::PrimaryDisplay display;
    if (!d3d::readPrimaryDisplay(display) || display.deviceName == FRAME_BUFFER_DRIVER)
        return fail(NO_DRIVER, 0);

    m_library = std::make_unique<d3d::Library>();
    if (!m_library->open())
        return fail(WRONG_DIRECTX, 0);
    if (const int result = checkAdapters())
        return fail(NO_HARDWARE_SUPPORT, result);
    if (const int result = testTextures(usingBuffering))
        return fail(WRONG_DRIVER, result);
    return true;
}

int HardwareCheck::checkAdapters()
{
    // Needed only when the method is called on its own; run() has already opened the library.
    if (!m_library)
    {
        m_library = std::make_unique<d3d::Library>();
        m_library->open();
    }
    const d3d::CreateFunction create = m_library->createFunction();
    if (!create)
        return 1;
    m_direct3D.reset(create(d3d::SdkVersion));
    if (!m_direct3D)
        return 2;

    // The primary display must offer a 32-bit mode among its first modes.
    bool has32Bit = false;
    // Only adapter 0 is asked, and its answer counts for each adapter examined below. One mode
    // that can be enumerated is enough.
    const uint32_t modeCount =
        std::min(m_direct3D->getAdapterModeCount(0, d3d::Format::X8R8G8B8), MODES_SEARCHED);
    for (uint32_t i = 0; i < modeCount && !has32Bit; ++i)
    {
        d3d::DisplayMode mode;
        has32Bit = d3d::succeeded(m_direct3D->enumAdapterModes(0, d3d::Format::X8R8G8B8, i, mode));
    }

    // Keeps the furthest level over the adapters, so the best of them decides the number reported.
    // If one stops at small textures (3) and another at a palettised desktop (4), the result is 7.
    int level = LEVEL_NOT_EXAMINED;
    const uint32_t adapters = m_direct3D->getAdapterCount();
    for (uint32_t a = 0; a < adapters && level < LEVEL_FIT; ++a)
    {
        // Holds the failure to report if the next test does not pass, and is raised before that
        // test. With caps read but no 32-bit mode it stays at LEVEL_NO_32_BIT_MODE, which gives 5.
        int reached = LEVEL_NO_CAPS;
        d3d::DisplayMode current;
        if (d3d::succeeded(m_direct3D->getDeviceCaps(a, d3d::DeviceType::Hal, m_caps)))
        {
            reached = LEVEL_NO_32_BIT_MODE;
            if (has32Bit)
                reached = LEVEL_SMALL_TEXTURES;
            if (reached == LEVEL_SMALL_TEXTURES && m_caps.maxTextureWidth >= TEXTURE_SIDE &&
                m_caps.maxTextureHeight >= TEXTURE_SIDE)
                reached = LEVEL_PALETTISED;
            if (reached == LEVEL_PALETTISED &&
                d3d::succeeded(m_direct3D->getAdapterDisplayMode(a, current)) &&
                current.format != d3d::Format::P8)
                reached = LEVEL_NO_TEST_DEVICE;
        }
        if (reached == LEVEL_NO_TEST_DEVICE)
        {
            d3d::PresentParameters parameters;
            parameters.windowed = true;
            parameters.backBufferCount = 1;
            // The desktop format is known here, since this level is reached only after
            // getAdapterDisplayMode() succeeded.
            parameters.backBufferFormat = current.format;
            parameters.swapEffect = d3d::SwapEffect::Discard;
            parameters.enableAutoDepthStencil = false;
            std::shared_ptr<d3d::iDevice> device;
            // No window: the device belongs to the desktop and presents nowhere.
            if (d3d::succeeded(m_direct3D->createDevice(a, d3d::DeviceType::Hal, nullptr,
                                                        d3d::create::SoftwareVertexProcessing, parameters,
                                                        device)) &&
                device)
            {
                // Kept before the last test and dropped again if that fails, so a device without
                // render-target textures is not carried on.
                m_device = std::move(device);
                reached = LEVEL_NO_RENDER_TARGETS;
                if (d3d::succeeded(m_direct3D->checkDeviceFormat(
                        a, d3d::DeviceType::Hal, current.format, d3d::usage::RenderTarget,
                        d3d::ResourceType::Texture, d3d::Format::A8R8G8B8)))
                    reached = LEVEL_FIT;
                else
                    m_device.reset();
            }
        }
        level = std::max(level, reached);
        if (reached == LEVEL_FIT)
            m_adapter = int(a);
    }
    if (level < LEVEL_FIT)
        return resultForLevel(level);

    // LEVEL_FIT is reached only with a device in m_device, so it can be used from here on without
    // a check.
    setDefaultStatesD3D(*m_device);
    // The first drawing command given to the device; a failure here is reported as 10.
    if (!d3d::succeeded(
            m_device->clear(0, nullptr, d3d::clear::Target, d3d::packArgb(255, 0, 0, 0), 1.0f, 0)))
        return 10;
    return 0;
}

// Each step has a fixed number whether or not buffering is used, so without buffering 2, 7 and 11
// cannot occur.
int HardwareCheck::testTextures(bool usingBuffering)
{
    if (!m_device)
        return 1;
    d3d::iDevice& device = *m_device;
    d3d::Matrix projection;
    // Maps pixels to clip space with the origin at the top left: x = 0 goes to -1 and 1024 to 1, y
    // = 0 to 1 and 1024 to -1. The pre-transformed quad below does not pass through it.
    projection.m[0][0] = 2.0f / float(TEXTURE_SIDE);
    projection.m[1][1] = -2.0f / float(TEXTURE_SIDE);
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    device.setTransform(d3d::TransformState::Projection, projection);

    std::shared_ptr<d3d::Texture> target, system, managed;
    std::shared_ptr<d3d::Surface> targetSurface, systemSurface;
    if (usingBuffering)
    {
        // Direct3D 9 allows render targets only in the default pool, whose textures cannot be
        // locked like the others, hence the separate system-memory texture.
        if (!createWithRetries(TEXTURE_TRIES,
                               [&]
                               {
                                   return d3d::succeeded(device.createTexture(
                                              TEXTURE_SIDE, TEXTURE_SIDE, 1, d3d::usage::RenderTarget,
                                              d3d::Format::A8R8G8B8, d3d::Pool::Default, target)) &&
                                          target;
                               }))
            return 1;
        if (!d3d::succeeded(target->getSurfaceLevel(0, targetSurface)) || !targetSurface)
            return 2;
    }

    // Serves twice: as the source of updateTexture() and later as the destination of
    // getRenderTargetData(). Both calls need it in system memory, with the target's size and
    // format.
    if (!createWithRetries(TEXTURE_TRIES,
                           [&]
                           {
                               return d3d::succeeded(device.createTexture(TEXTURE_SIDE, TEXTURE_SIDE, 1, 0,
                                                                          d3d::Format::A8R8G8B8,
                                                                          d3d::Pool::SystemMem, system)) &&
                                      system;
                           }))
        return 3;
    if (!d3d::succeeded(system->getSurfaceLevel(0, systemSurface)) || !systemSurface)
        return 4;
    d3d::LockedRect locked;
    // Nothing is written through the lock; the test is whether the driver grants and ends it.
    if (!d3d::succeeded(system->lockRect(0, locked, nullptr, 0)))
        return 5;
    if (!d3d::succeeded(system->unlockRect(0)))
        return 6;
    // updateTexture() copies only the regions marked as changed, so the whole texture is marked
    // first.
    system->addDirtyRect(nullptr);
    if (usingBuffering && !d3d::succeeded(device.updateTexture(*system, *target)))
        return 7;

    if (!d3d::succeeded(device.createTexture(TEXTURE_SIDE, TEXTURE_SIDE, 1, 0, d3d::Format::A8R8G8B8,
                                             d3d::Pool::Managed, managed)) ||
        !managed)
        return 8;
    if (!d3d::succeeded(managed->lockRect(0, locked, nullptr, 0)))
        return 9;
    if (!d3d::succeeded(managed->unlockRect(0)))
        return 10;

    if (usingBuffering)
    {
        // Direct3D 9 puts pixel centres at whole coordinates, so a quad from -0.5 to 1023.5 covers
        // exactly 1024 pixels and lines texels up with them.
        const float low = -0.5f, high = float(TEXTURE_SIDE) - 0.5f;
        // White with alpha 170 of 255, about two thirds, so the quad is blended and not simply
        // copied.
        const uint32_t colour = 0xAAFFFFFFu;
        const TestVertex quad[4] = {{low, low, 0.0f, 1.0f, colour, 0.0f, 0.0f},
                                    {high, low, 0.0f, 1.0f, colour, 1.0f, 0.0f},
                                    {low, high, 0.0f, 1.0f, colour, 0.0f, 1.0f},
                                    {high, high, 0.0f, 1.0f, colour, 1.0f, 1.0f}};
        device.setRenderTarget(0, targetSurface);
        device.setTexture(0, managed);
        device.setFVF(d3d::fvf::XyzRhw | d3d::fvf::Diffuse | d3d::fvf::Tex1);
        device.beginScene();
        // Four strip vertices make two triangles, read straight from the array without a vertex
        // buffer.
        device.drawPrimitiveUP(d3d::PrimitiveType::TriangleStrip, 2, quad, sizeof(TestVertex));
        device.endScene();
        // The device holds a reference to a bound texture; unbinding lets the managed one go when
        // the method returns.
        device.setTexture(0, nullptr);
        target->addDirtyRect(nullptr);
        // Only the success of reading the target back is tested; the pixels are not compared.
        if (!d3d::succeeded(device.getRenderTargetData(*targetSurface, *systemSurface)))
            return 11;
    }
    return 0;
}

bool HardwareCheck::fail(const char* code, int number)
{
    // Number 0 means the code stands alone, as in "ND".
    m_failure = number > 0 ? std::string(code) + std::to_string(number) : std::string(code);
    std::string caption, text, help;
    // Without a string table nothing is shown; the check still fails.
    if (m_context && m_context->lookupText("CTEXT_ERROR", caption))
    {
        m_context->lookupText(textIdFor(code), text);
        m_context->lookupText("CTEXT_ERROR_HELP", help);
        showError(text + "\n\n" + help + " " + m_failure, caption);
    }
    // Comes after the box is shown and leaves m_failure in place, so getFailure() still answers
    // afterwards.
    release();
    return false;
}

void HardwareCheck::showError(const std::string& text, const std::string& caption)
{
    showMessageBox(text, caption);
}

} // namespace Tovan2
