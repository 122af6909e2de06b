// bench-links: engine_render
// The particle kit and device: one step of an emitter (its particles age and move, new ones are
// emitted) and one frame of drawing its particles through the particle device into the drawing
// context of the recording null back end (the engine's side of drawing alone), for N live particles.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/particles/ParticleDevice.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "platform/particles/Emitter.h"
#include "platform/particles/FileReader.h"
#include "platform/particles/ParticleFile.h"
#include "platform/particles/ParticleKit.h"
#include "tests/support/ParticleFiles.h"

namespace
{

using namespace Tovan2;
namespace pk = platform::particles;

constexpr float STEP = 1.0f / 60.0f;

class StringReader : public pk::iFileReader
{
public:
    explicit StringReader(std::string bytes) : m_bytes(std::move(bytes)) {}
    int32_t read(void* destination, int32_t count) override
    {
        const size_t n = std::min(size_t(count), m_bytes.size() - m_at);
        std::memcpy(destination, m_bytes.data() + m_at, n);
        m_at += n;
        return int32_t(n);
    }
    int32_t write(const void*, int32_t) override { return 0; }
    int32_t seek(int32_t, int) override { return -1; }
    int32_t tell() const override { return int32_t(m_at); }

private:
    std::string m_bytes;
    size_t m_at = 0;
};

// An emitter that keeps about `count` particles alive: each lives 2 s, emitted at count / 2 per s.
struct Scene
{
    explicit Scene(int count) : renderer(&images, &window)
    {
        renderer.setVertexCapacity(VertexBuffer::MAX_CAPACITY);
        renderer.init();
        kit.init(device.get());
        pk::EmitterDesc desc = particletest::burstEmitter("e", count, 2.0f);
        desc.flags |= pk::EmitterDesc::FLAG_LOOP;
        desc.rate = float(count) / 2.0f;
        desc.spinMax = 90.0f;
        desc.gravityY = 50.0f;
        StringReader reader(particletest::particleFile({desc}));
        file = kit.loadFile(reader);
        emitter = file->createEmitter("e");
        for (int i = 0; i < 120; ++i)
            step();
    }

    void step()
    {
        time += STEP;
        emitter->prepare(time, STEP);
        emitter->move(time, STEP, 320.0f, 240.0f, 0.0f, true);
    }

    ImageManager images;
    RenderWindowFixed window{640, 480};
    RendererNull renderer;
    std::shared_ptr<ParticleDevice> device = std::make_shared<ParticleDevice>(nullptr, &renderer);
    pk::ParticleKit kit;
    std::shared_ptr<pk::ParticleFile> file;
    std::unique_ptr<pk::Emitter> emitter;
    float time = 0.0f;
};

void BM_EmitterStep(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state)
        scene.step();
    state.counters["particles"] = scene.emitter->getParticleCount();
}
BENCHMARK(BM_EmitterStep)->Arg(1000)->Arg(4000);

void BM_DrawThroughDevice(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    scene.renderer.setKeepGeometry(false);
    Graphics& g = *scene.renderer.getMainContext();
    for (auto _ : state)
    {
        scene.renderer.clearRecord();
        g.beginFrame();
        scene.device->setGraphics(scene.renderer.getMainContext());
        scene.emitter->render();
        scene.device->setGraphics(nullptr);
        g.endFrame();
    }
    state.counters["particles"] = scene.emitter->getParticleCount();
}
BENCHMARK(BM_DrawThroughDevice)->Arg(1000)->Arg(4000);

} // namespace
