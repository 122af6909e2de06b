// Particle effects drawn through the particle device and the Direct3D back end over the software
// device: frames of a seeded effect at fixed times held against their references, the frame after
// the effect has ended, and a lost device that comes back with the effect's textures intact.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/particles/ParticleDevice.h"
#include "engine/render/particles/PyroMemFile.h"
#include "platform/particles/Emitter.h"
#include "platform/particles/ParticleFile.h"
#include "platform/particles/ParticleKit.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/support/ParticleFiles.h"
#include "tests/support/PictureFiles.h"

namespace
{

using namespace Tovan2;
namespace pk = platform::particles;
using d3dtest::D3DSetup;
using particletest::TextureEntry;

constexpr int SIDE = 96;
// Fixed at 0.02 s, so a given time is reached in the same number of steps on every run: 100 ms is
// five steps.
constexpr float STEP = 1.0f / 50.0f;

// Builds a one-emitter particle file in memory. The emitter's texture 0 refers to the single
// texture entry, a soft dot PNG, and the name "sparkle" is what SetUp asks the loaded file for.
std::string effectFile()
{
    pk::EmitterDesc sparkle;
    sparkle.name = "sparkle";
    sparkle.texture = 0;
    sparkle.blend = pk::BlendKind::Additive;
    // The fixed seed makes the random lives, speeds and spins repeat. The references are compared
    // with zero tolerance, so changing this or another value here means writing them again.
    sparkle.seed = 2024;
    sparkle.maxParticles = 64;
    sparkle.burst = 16;
    sparkle.rate = 40.0f;
    sparkle.duration = 0.3f;
    sparkle.lifeMin = 0.3f;
    sparkle.lifeMax = 0.6f;
    sparkle.radius = 4.0f;
    sparkle.speedMin = 30.0f;
    sparkle.speedMax = 70.0f;
    sparkle.direction = -90.0f;
    sparkle.spread = 120.0f;
    sparkle.gravityY = 80.0f;
    sparkle.sizeStart = 10.0f;
    sparkle.sizeEnd = 3.0f;
    sparkle.spinMin = -180.0f;
    sparkle.spinMax = 180.0f;
    sparkle.colorStart = 0xFFFFE080u;
    sparkle.colorEnd = 0x40FF6020u;
    return particletest::particleFile({sparkle}, {TextureEntry{1, picturetest::softDotPng()}});
}

class ParticleFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
        ASSERT_EQ(kit.init(device.get()), 1);
        const std::string bytes = effectFile();
        auto buffer = std::make_shared<MemoryBuffer_t<unsigned char>>();
        buffer->resize(int32_t(bytes.size()));
        std::memcpy(buffer->data(), bytes.data(), bytes.size());
        PyroMemFile reader(buffer);
        std::string error;
        file = kit.loadFile(reader, &error);
        ASSERT_TRUE(file) << error;
        // Preparing the file makes its textures in the device: the atlas count is 1 after this and
        // falls to 0 when the file is released.
        ASSERT_EQ(file->prepare(), 1);
        emitter = file->createEmitter("sparkle");
        ASSERT_TRUE(emitter);
    }

    // Advances the effect in whole steps from wherever it stands, so successive calls must ask for
    // growing times; an earlier time does nothing.
    void runTo(float until)
    {
        // The small slack absorbs float error from adding up the steps, which could otherwise drop
        // the last one. A time between steps is rounded down: 0.95 stops at 0.94.
        while (time + STEP <= until + 1e-4f)
        {
            time += STEP;
            emitter->prepare(time, STEP);
            emitter->move(time, STEP, 0.0f, 0.0f, 0.0f, true);
        }
    }

    // The effect drawn at the middle of the lower half, over a dark background. endFrame's result.
    bool drawFrame()
    {
        // A refused beginFrame returns at once, with nothing rendered or presented. Otherwise the
        // frame is presented even when endFrame reports failure.
        Graphics& g = *setup.renderer->getMainContext();
        if (!g.beginFrame())
            return false;
        renderscenes::clearTo(g, Color(0.1f, 0.1f, 0.2f));
        // The effect's own settings: white, opaque, at the origin.
        g.reset();
        g.pushTranslation(SIDE / 2.0f, SIDE * 0.7f);
        // The particle device holds the drawing context just for the emitter's render call, inside
        // the pushed translation.
        device->setGraphics(setup.renderer->getMainContext());
        emitter->render();
        device->setGraphics(nullptr);
        g.popTransform();
        const bool drawn = g.endFrame();
        setup.renderer->present();
        return drawn;
    }

    // The order of these members matters: device takes the renderer out of setup while it is
    // constructed, and destruction in reverse lets the emitter and the file go before the kit, the
    // device and the renderer.
    D3DSetup setup{SIDE, SIDE};
    std::shared_ptr<ParticleDevice> device = std::make_shared<ParticleDevice>(nullptr, setup.renderer.get());
    pk::ParticleKit kit;
    std::shared_ptr<pk::ParticleFile> file;
    std::unique_ptr<pk::Emitter> emitter;
    float time = 0.0f;
};

TEST_F(ParticleFrames, MatchTheirReferencesAtFixedTimesAndEndEmpty)
{
    for (int ms : {100, 300, 500})
    {
        runTo(float(ms) / 1000.0f);
        ASSERT_TRUE(emitter->hasParticles()) << ms;
        ASSERT_TRUE(drawFrame());
        EXPECT_EQ(renderscenes::checkGolden("particles_sparkle_" + std::to_string(ms) + "ms",
                                            setup.readBackBuffer(), renderscenes::GoldenTolerance{0, 0}),
                  "");
    }

    // Every particle lives at most 0.6 s after the emission ends at 0.3 s.
    runTo(0.95f);
    // The last step lands at 0.94 s, past the latest possible end of 0.3 + 0.6 = 0.9 s.
    EXPECT_FALSE(emitter->hasParticles());
    ASSERT_TRUE(drawFrame());
    const renderscenes::PixelImage frame = setup.readBackBuffer();
    // Comparing with the first pixel needs no knowledge of how the background colour is rounded.
    // The mask leaves the top byte out of the comparison.
    for (uint32_t pixel : frame.pixels)
        ASSERT_EQ(pixel & 0xFFFFFFu, frame.pixels[0] & 0xFFFFFFu) << "only the background is left";
}

TEST_F(ParticleFrames, ALostDeviceComesBackWithTheEffectsTextures)
{
    // The emitter is not moved again in this test, so the pictures before and after the loss show
    // the same instant and can be compared exactly.
    runTo(0.3f);
    ASSERT_TRUE(drawFrame());
    const renderscenes::PixelImage before = setup.readBackBuffer();

    setup.device().simulateLoss();
    EXPECT_FALSE(drawFrame()) << "the frame that finds the loss is not shown";
    EXPECT_FALSE(drawFrame()) << "nothing is drawn while the device is lost";
    setup.device().simulateRestore();
    ASSERT_EQ(setup.renderer->resetDevice(), Renderer::ERROR_NONE);

    ASSERT_TRUE(drawFrame());
    const renderscenes::PixelImage after = setup.readBackBuffer();
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    EXPECT_TRUE(after.pixels == before.pixels) << "the atlas survived the reset";

    // New textures still go into the surviving atlas and draw.
    ASSERT_TRUE(device->getAtlas(0));
    EXPECT_FALSE(device->getAtlas(0)->isLost()) << "managed textures stay with the device";
    EXPECT_EQ(device->getAtlasCount(), 1);
}

TEST_F(ParticleFrames, TexturesAreGivenBackWithTheirFile)
{
    EXPECT_EQ(device->getAtlasCount(), 1);
    // The emitter made from the file goes first, then the file gives up its textures. Preparing
    // the same file again must bring the atlas back.
    emitter.reset();
    file->release();
    EXPECT_EQ(device->getAtlasCount(), 0);
    ASSERT_EQ(file->prepare(), 1);
    EXPECT_EQ(device->getAtlasCount(), 1);
}

} // namespace
