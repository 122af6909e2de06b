#pragma once
// Plain records exchanged with the software Direct3D 9 device.
#include "platform/d3d9/D3d9Constants.h"

#include <cstdint>
#include <string>

namespace platform::d3d9
{

// Pixel rectangle: left and top inside, right and bottom outside.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Point
{
    int32_t x = 0;
    int32_t y = 0;
};

struct LockedRect
{
    int32_t pitch = 0; // bytes from one row to the next
    void* bits = nullptr;
};

struct Viewport
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// Row-vector convention: a point p maps to p · m, the translation is in row 3.
struct Matrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix identity() { return Matrix(); }
    Matrix operator*(const Matrix& other) const;
};

struct DisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    Format format = Format::Unknown;
};

struct AdapterIdentifier
{
    std::string driver;
    std::string description;
    std::string deviceName;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subSysId = 0;
    uint32_t revision = 0;
    uint8_t deviceIdentifier[16] = {};
};

// The capability fields the renderer reads; bit values in D3d9Constants.h.
struct Caps
{
    DeviceType deviceType = DeviceType::Hal;
    uint32_t adapterOrdinal = 0;
    uint32_t devCaps = devCaps::HwTransformAndLight;
    uint32_t primitiveMiscCaps = miscCaps::BlendOp | miscCaps::SeparateAlphaBlend;
    uint32_t textureCaps = textureCaps::Alpha;
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
    uint32_t maxPrimitiveCount = 0xFFFFF;
    uint32_t maxVertexIndex = 0xFFFFFF;
    uint32_t maxStreams = 1;
    uint32_t presentationIntervals = presentInterval::One | presentInterval::Immediate;
};

struct PresentParameters
{
    uint32_t backBufferWidth = 0; // 0: the window's client size, or the display's without one (written back)
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown; // Unknown in a window: the display format
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0;
    uint32_t multiSampleQuality = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    void* deviceWindow = nullptr; // an SDL_Window*, or null to present into memory only
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = presentInterval::Default;
};

struct SurfaceDesc
{
    Format format = Format::Unknown;
    ResourceType type = ResourceType::Surface;
    uint32_t usage = 0;
    Pool pool = Pool::Default;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct BufferDesc
{
    Format format = Format::Unknown; // index format for index buffers
    ResourceType type = ResourceType::VertexBuffer;
    uint32_t usage = 0;
    Pool pool = Pool::Default;
    uint32_t size = 0; // bytes
    uint32_t fvf = 0;
};

// One element of a vertex declaration; a list ends with declarationEnd().
struct VertexElement
{
    uint16_t stream = 0;
    uint16_t offset = 0;
    uint8_t type = declType::Float3;
    uint8_t method = 0;
    uint8_t usage = declUsage::Position;
    uint8_t usageIndex = 0;
};

constexpr VertexElement declarationEnd()
{
    return VertexElement{0xFF, 0, declType::Unused, 0, 0, 0};
}

// Packed colours are ARGB with alpha in the top byte.
constexpr uint32_t packArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace platform::d3d9
