#pragma once
// What the particle kit asks of the program's graphics: buffers for the vertices it writes,
// textures made from the bitmaps inside particle files, and quads drawn in its blend states.
// The program implements iGraphicsDevice over its own renderer and hands it to the kit.
#include <cstdint>
#include <memory>

namespace platform::particles
{

// Everything the device hands out; the kit owns each object it asked for.
class iDeviceObject
{
public:
    virtual ~iDeviceObject() = default;
};

class iKitTexture : public iDeviceObject
{
};

class iKitVertexBuffer : public iDeviceObject
{
public:
    // Copies bytes into the buffer at a byte offset; 0 on success.
    virtual int write(const void* data, uint32_t offset, uint32_t bytes) = 0;
};

class iKitIndexBuffer : public iDeviceObject
{
public:
    // The buffer's 16-bit entries.
    virtual uint16_t* indices() = 0;
};

// A picture as the kit holds it: 32-bit pixels with alpha in bits 24 to 31, blue in 16 to 23,
// green in 8 to 15 and red in 0 to 7, rows without padding. The pixels are not owned.
struct KitBitmap
{
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int format = 0;
};

// One corner of a particle quad as the kit writes it: 28 bytes, colour laid out as the bitmap's
// pixels, u and v from 0 to 1 over the texture.
struct KitVertex
{
    float x;
    float y;
    float z;
    uint32_t reserved;
    uint32_t color;
    float u;
    float v;
};
static_assert(sizeof(KitVertex) == 28, "the device reads 28-byte vertices");

// The kit's identifiers, passed to the device as plain integers.
namespace kit
{
// setRenderState: whether quads blend with what lies below them (value 1) or not (0).
constexpr int RENDER_ALPHA_BLEND = 0;
// setBlendState types: ADDITIVE with value 1 adds, with 0 blends normally; MULTIPLY with value 1
// multiplies.
constexpr int BLEND_MULTIPLY = 1;
constexpr int BLEND_ADDITIVE = 4;
// The only vertex and bitmap format.
constexpr int FORMAT_KIT_VERTEX = 1;
constexpr int FORMAT_ABGR = 1;
} // namespace kit

// Results are 1 for success and 0 for failure unless stated otherwise.
class iGraphicsDevice
{
public:
    virtual ~iGraphicsDevice() = default;

    virtual int setRenderState(int state, int value) = 0;
    virtual int setBlendState(int type, int value) = 0;
    // count vertices of vertexSize bytes; 0 (and nothing) for a count of 0.
    virtual int createVertexBuffer(std::unique_ptr<iKitVertexBuffer>& out, int count, int vertexSize,
                                   int format, int flags) = 0;
    // count 16-bit entries; 0 (and nothing) for a count of 0.
    virtual int createIndexBuffer(std::unique_ptr<iKitIndexBuffer>& out, int count, int flags) = 0;
    // 0 when the bitmap is empty or too large for the device.
    virtual int createTexture(std::unique_ptr<iKitTexture>& out, const KitBitmap& bitmap, int flags) = 0;
    virtual int createBitmap(std::unique_ptr<KitBitmap>& out, const uint32_t* pixels, int width, int height,
                             int format) = 0;
    // Null (or a texture of another device) draws untextured.
    virtual int setTexture(int stage, iKitTexture* texture) = 0;
    // Draws count quads of four vertices each, from quad `first` of the buffer.
    virtual int drawQuads(iKitVertexBuffer* buffer, int first, int count, int flags) = 0;
};

} // namespace platform::particles
