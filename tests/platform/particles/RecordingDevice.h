/*
 * Plays the part of the graphics card without drawing anything. State and texture calls overwrite
 * the current settings, and drawQuads copies these settings and the vertices it is given into a
 * new record, so a draw can still be examined after the kit has refilled its buffer. Created
 * buffers and textures belong to the caller. Textures count themselves through a pointer into the
 * device, so the device must outlive them. Two switches make creation fail on request.
 */
#pragma once
// A graphics device for the kit's tests: memory buffers and textures, and a record of every call
// with the vertices of each draw.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/particles/KitGraphics.h"

namespace particletest
{

namespace pk = platform::particles;

class MemoryVertexBuffer : public pk::iKitVertexBuffer
{
public:
    explicit MemoryVertexBuffer(size_t bytes) : data(bytes) {}
    int write(const void* source, uint32_t offset, uint32_t bytes) override
    {
        // The offset is checked first so that the subtraction cannot wrap. In a buffer of 112
        // bytes, 20 bytes at offset 100 are refused, as only 12 remain. Here 0 means success,
        // while the device's own methods return 1 for it.
        if (offset > data.size() || bytes > data.size() - offset)
            return 1;
        std::memcpy(data.data() + offset, source, bytes);
        return 0;
    }
    std::vector<uint8_t> data;
};

struct CountedTexture : pk::iKitTexture
{
    // The counter belongs to the device; the destructor takes back what is added here.
    CountedTexture(int* live, int w, int h) : live(live), width(w), height(h) { ++*live; }
    ~CountedTexture() override { --*live; }
    int* live;
    int width;
    int height;
};

struct DrawCall
{
    int alphaBlend;
    int blendType;
    int blendValue;
    pk::iKitTexture* texture;
    std::vector<pk::KitVertex> vertices;
};

class RecordingDevice : public pk::iGraphicsDevice
{
public:
    int setRenderState(int state, int value) override
    {
        // Other states are accepted but not recorded.
        if (state == pk::kit::RENDER_ALPHA_BLEND)
            alphaBlend = value;
        return 1;
    }
    int setBlendState(int type, int value) override
    {
        blendType = type;
        blendValue = value;
        return 1;
    }
    int createVertexBuffer(std::unique_ptr<pk::iKitVertexBuffer>& out, int count, int vertexSize, int,
                           int) override
    {
        // Noted before the refusal, so a request that fails can be seen too.
        vertexRequests.push_back({count, vertexSize});
        if (refuseBuffers || count == 0)
            return 0;
        auto buffer = std::make_unique<MemoryVertexBuffer>(size_t(count) * size_t(vertexSize));
        // Taken before the move empties the local pointer. It does not own the buffer and holds
        // only as long as the caller keeps it.
        vertexBuffer = buffer.get();
        out = std::move(buffer);
        return 1;
    }
    int createIndexBuffer(std::unique_ptr<pk::iKitIndexBuffer>&, int, int) override { return 0; }
    int createTexture(std::unique_ptr<pk::iKitTexture>& out, const pk::KitBitmap& bitmap, int) override
    {
        if (refuseTextures)
            return 0;
        // One pixel is enough to show the channel order; a bitmap without pixels is noted as 0.
        firstPixels.push_back(bitmap.pixels ? bitmap.pixels[0] : 0);
        out = std::make_unique<CountedTexture>(&liveTextures, bitmap.width, bitmap.height);
        return 1;
    }
    int createBitmap(std::unique_ptr<pk::KitBitmap>& out, const uint32_t* pixels, int width, int height,
                     int format) override
    {
        out = std::make_unique<pk::KitBitmap>(pk::KitBitmap{pixels, width, height, format});
        return 1;
    }
    int setTexture(int, pk::iKitTexture* t) override
    {
        texture = t;
        return 1;
    }
    int drawQuads(pk::iKitVertexBuffer* buffer, int first, int count, int) override
    {
        DrawCall call{alphaBlend, blendType, blendValue, texture, {}};
        // Holds because createVertexBuffer above makes no other kind of buffer.
        auto* memory = static_cast<MemoryVertexBuffer*>(buffer);
        // first and count are in quads: first 2 and count 3 copy 12 vertices, starting at vertex
        // 8.
        call.vertices.resize(size_t(count) * 4);
        std::memcpy(call.vertices.data(), memory->data.data() + size_t(first) * 4 * sizeof(pk::KitVertex),
                    call.vertices.size() * sizeof(pk::KitVertex));
        draws.push_back(std::move(call));
        return 1;
    }

    struct Request
    {
        int count;
        int size;
    };
    std::vector<Request> vertexRequests;
    std::vector<DrawCall> draws;
    std::vector<uint32_t> firstPixels;
    MemoryVertexBuffer* vertexBuffer = nullptr;
    pk::iKitTexture* texture = nullptr;
    // The value -1 shows that no state call has come yet.
    int alphaBlend = -1;
    int blendType = -1;
    int blendValue = -1;
    int liveTextures = 0;
    bool refuseBuffers = false;
    bool refuseTextures = false;
};

} // namespace particletest
