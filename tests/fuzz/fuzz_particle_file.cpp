// fuzz-links: engine_render
// Feeds arbitrary bytes to the particle kit through the memory reader; every file it accepts is
// prepared, and each of its emitters runs a few steps and draws into a device that checks the
// vertices it is given lie inside the kit's buffer.
#include "engine/render/particles/PyroMemFile.h"
#include "platform/particles/Emitter.h"
#include "platform/particles/ParticleFile.h"
#include "platform/particles/ParticleKit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

namespace pk = platform::particles;

// Keeps the vertices in plain memory whose size, fixed at creation, is the bound for both write
// and drawQuads.
class Buffer : public pk::iKitVertexBuffer
{
public:
    explicit Buffer(size_t bytes) : data(bytes) {}
    int write(const void* source, uint32_t offset, uint32_t bytes) override
    {
        // Testing the offset first keeps the subtraction from wrapping, and adding the two 32-bit
        // values could wrap as well. With 100 bytes, offset 90 leaves 10, so writing 20 aborts.
        if (offset > data.size() || bytes > data.size() - offset)
            std::abort();
        std::memcpy(data.data() + offset, source, bytes);
        return 0;
    }
    std::vector<uint8_t> data;
};

class Device : public pk::iGraphicsDevice
{
public:
    int setRenderState(int, int) override { return 1; }
    int setBlendState(int, int) override { return 1; }
    int createVertexBuffer(std::unique_ptr<pk::iKitVertexBuffer>& out, int count, int size, int, int) override
    {
        // Both factors are widened before the multiplication, so a large product does not overflow
        // int.
        out = std::make_unique<Buffer>(size_t(count) * size_t(size));
        return 1;
    }
    // Answers 0 and leaves the pointer as it was, unlike the other create calls.
    int createIndexBuffer(std::unique_ptr<pk::iKitIndexBuffer>&, int, int) override { return 0; }
    int createTexture(std::unique_ptr<pk::iKitTexture>& out, const pk::KitBitmap& bitmap, int) override
    {
        // Touch the last pixel: the bitmap must hold width × height of them.
        volatile uint32_t last = bitmap.pixels[size_t(bitmap.width) * size_t(bitmap.height) - 1];
        (void)last;
        out = std::make_unique<pk::iKitTexture>();
        return 1;
    }
    int createBitmap(std::unique_ptr<pk::KitBitmap>& out, const uint32_t* pixels, int w, int h,
                     int f) override
    {
        out = std::make_unique<pk::KitBitmap>(pk::KitBitmap{pixels, w, h, f});
        return 1;
    }
    int setTexture(int, pk::iKitTexture*) override { return 1; }
    int drawQuads(pk::iKitVertexBuffer* buffer, int first, int count, int) override
    {
        // Both first and count are in quads of four vertices: first 2 and count 3 need room for 20
        // vertices. An empty draw aborts too. The cast below holds because createVertexBuffer
        // makes nothing but Buffer objects.
        const size_t end = (size_t(first) + size_t(count)) * 4 * sizeof(pk::KitVertex);
        if (first < 0 || count <= 0 || end > static_cast<Buffer*>(buffer)->data.size())
            std::abort();
        return 1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto buffer = std::make_shared<Tovan2::MemoryBuffer_t<unsigned char>>();
    buffer->resize(int32_t(size));
    // An empty buffer may have no storage, and memcpy must not get a null pointer even for zero
    // bytes.
    if (size > 0)
        std::memcpy(buffer->data(), data, size);
    Tovan2::PyroMemFile reader(buffer);
    // Declared before the kit, the file and the emitters, so that it is destroyed after them; the
    // kit is given its address.
    Device device;
    pk::ParticleKit kit(64);
    kit.init(&device);
    std::shared_ptr<pk::ParticleFile> file = kit.loadFile(reader);
    if (!file)
        return 0;
    file->prepare();
    // Four emitters at most, to bound the work a single input can ask for.
    for (int i = 0; i < file->getEmitterCount() && i < 4; ++i)
    {
        std::unique_ptr<pk::Emitter> emitter = file->createEmitter(file->getEmitter(i)->name);
        float time = 0.0f;
        for (int step = 0; step < 5; ++step)
        {
            // Time moves on before the calls, so the steps run at 0.05 to about 0.25, each passing
            // the same 0.05 as its length.
            time += 0.05f;
            emitter->prepare(time, 0.05f);
            emitter->move(time, 0.05f, 10.0f, 10.0f, 0.0f, true);
            emitter->render();
        }
    }
    return 0;
}
