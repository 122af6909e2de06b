// A seeded particle effect node drawn through the particle device and the Direct3D back end over
// the software device: frames at fixed times while the effect follows a node that moves each frame
// (the emitted particles are dragged along), held against references in
// tests/render/golden/, and the empty frame after the effect has ended and left the tree.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/node/ChildList.h"
#include "engine/media/particles/ParticleEffect.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/media/particles/ParticleManager.h"
#include "engine/render/graphics/Graphics.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/ParticleFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSceneContext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace Tovan2;
namespace pk = platform::particles;

constexpr int SIDE = 128;
constexpr int PARTICLE_EFFECT_GOLDEN_STEP_MS = 20;

std::string trailFile()
{
    pk::EmitterDesc trail;
    trail.name = "trail";
    trail.texture = 0;
    trail.blend = pk::BlendKind::Additive;
    trail.seed = 99;
    trail.maxParticles = 64;
    trail.burst = 6;
    trail.rate = 50.0f;
    trail.duration = 0.4f;
    trail.lifeMin = 0.2f;
    trail.lifeMax = 0.4f;
    trail.radius = 2.0f;
    trail.speedMin = 10.0f;
    trail.speedMax = 30.0f;
    trail.direction = -90.0f;
    trail.spread = 90.0f;
    trail.sizeStart = 9.0f;
    trail.sizeEnd = 3.0f;
    trail.colorStart = 0xFFA0E0FFu;
    trail.colorEnd = 0x402040FFu;
    return particletest::particleFile({trail}, {particletest::TextureEntry{1, picturetest::softDotPng()}});
}

class ParticleEffectGolden : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
        ASSERT_EQ(manager.init(setup.renderer.get()), 1);
        const std::string bytes = trailFile();
        MemoryBuffer_t<unsigned char> data;
        data.resize(static_cast<int32_t>(bytes.size()));
        std::memcpy(data.data(), bytes.data(), bytes.size());
        library = std::dynamic_pointer_cast<ParticleLibrary>(manager.createLibrary());
        ASSERT_EQ(manager.loadLibrary(*library, "trail.lkpx", data), 0);
    }

    void drawFrame()
    {
        Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Color(0.1f, 0.1f, 0.2f));
        g.reset();
        renderscenes::drawNodeTree(*root, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
    }

    testsupport::TestSceneContext context;
    d3dtest::D3DSetup setup{SIDE, SIDE};
    ParticleManager manager;
    std::shared_ptr<ParticleLibrary> library;
    SmartPtr<GameNode> root{new GameNode("root")};
};

TEST_F(ParticleEffectGolden, FollowsAMovingNodeAtFixedTimesAndEnds)
{
    auto* mover = new GameNode("mover");
    ChildList::append(mover, root.get());
    mover->setLocation(24.0f, 80.0f);
    auto* effect = new ParticleEffect(library, "trail");
    ChildList::append(effect, root.get());
    effect->setLocation(24.0f, 80.0f);
    effect->setFollow(mover);
    effect->start();
    ASSERT_TRUE(effect->isActive());

    int ms = 0;
    for (int frameAt : {200, 400})
    {
        while (ms < frameAt)
        {
            ms += PARTICLE_EFFECT_GOLDEN_STEP_MS;
            // The node moves right; the effect's point stays where the effect is.
            mover->setX(24.0f + 0.15f * static_cast<float>(ms));
            effect->tick(PARTICLE_EFFECT_GOLDEN_STEP_MS);
        }
        drawFrame();
        EXPECT_EQ(renderscenes::checkGolden("particle_effect_follow_" + std::to_string(frameAt) + "ms",
                                            setup.readBackBuffer(), renderscenes::GoldenTolerance{0, 0}),
                  "");
    }

    while (!effect->isObsolete() && ms < 3000)
    {
        ms += PARTICLE_EFFECT_GOLDEN_STEP_MS;
        effect->tick(PARTICLE_EFFECT_GOLDEN_STEP_MS);
    }
    EXPECT_TRUE(effect->isObsolete());
    // Emission stops at 0.4 s, the last particle dies by 0.8 s, and the end waits 0.1 s more.
    EXPECT_GT(ms, 800);
    EXPECT_LE(ms, 940);
    drawFrame();
    const renderscenes::PixelImage frame = setup.readBackBuffer();
    for (uint32_t pixel : frame.pixels)
        ASSERT_EQ(pixel & 0xFFFFFFu, frame.pixels[0] & 0xFFFFFFu) << "only the background is left";
}

} // namespace
