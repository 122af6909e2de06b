// The game's own particle effects (data/particles, as the sections name them) drawn through the
// particle device over the software Direct3D device: each in its cell of one frame, a fixed time
// after it started, over a light floor like the ward's, held against a reference in
// tests/render/golden/ (LARKSPUR_UPDATE_GOLDEN=1 remakes it when the effects change on purpose).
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
#include "tests/support/SourceFiles.h"
#include "tests/support/TestSceneContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using namespace Tovan2;

constexpr int CELL = 160;
constexpr int COLUMNS = 3;
constexpr int ROWS = 2;
constexpr int STEP_MS = 20;

struct Shown
{
    const char* file;
    int atMs;
};

// A moment in each where the player sees most of it.
const Shown kEffects[] = {
    {"got_heart.lkpx", 200},   {"got_gold.lkpx", 240},   {"double_heart.lkpx", 200},
    {"heart_score.lkpx", 500}, {"gold_score.lkpx", 500}, {"minigame_good.lkpx", 240},
};

TEST(DataParticlesGolden, EachEffectPartWayThrough)
{
    testsupport::TestSceneContext context;
    d3dtest::D3DSetup setup{CELL * COLUMNS, CELL * ROWS};
    ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
    ParticleManager manager;
    ASSERT_EQ(manager.init(setup.renderer.get()), 1);
    SmartPtr<GameNode> root(new GameNode("root"));

    std::vector<std::shared_ptr<ParticleLibrary>> libraries;
    int cell = 0;
    for (const Shown& shown : kEffects)
    {
        const std::string bytes = testsupport::readSourceFile(std::string("data/particles/") + shown.file);
        ASSERT_FALSE(bytes.empty()) << shown.file;
        MemoryBuffer_t<unsigned char> data;
        data.resize(static_cast<int32_t>(bytes.size()));
        std::memcpy(data.data(), bytes.data(), bytes.size());
        auto library = std::dynamic_pointer_cast<ParticleLibrary>(manager.createLibrary());
        ASSERT_EQ(manager.loadLibrary(*library, shown.file, data), 0) << shown.file;
        libraries.push_back(library);

        // The trails are dropped along a path, as behind a heart flying to the score bar.
        auto* mover = new GameNode("mover");
        ChildList::append(mover, root.get());
        const float x = static_cast<float>(CELL * (cell % COLUMNS) + CELL / 2);
        const float y = static_cast<float>(CELL * (cell / COLUMNS) + CELL / 2);
        mover->setLocation(x, y);
        auto* effect = new ParticleEffect(library);
        ChildList::append(effect, root.get());
        effect->setLocation(x, y);
        effect->setFollow(mover);
        effect->start();
        ASSERT_TRUE(effect->isActive()) << shown.file;
        const bool trail = cell >= COLUMNS && cell < 2 * COLUMNS - 1;
        for (int ms = 0; ms < shown.atMs; ms += STEP_MS)
        {
            if (trail)
                mover->setLocation(x - 50.0f + 0.2f * static_cast<float>(ms),
                                   y + 30.0f - 0.12f * static_cast<float>(ms));
            effect->tick(STEP_MS);
        }
        ++cell;
    }

    Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Color(0.9f, 0.86f, 0.78f));
    g.reset();
    renderscenes::drawNodeTree(*root, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    EXPECT_EQ(renderscenes::checkGolden("data_particle_effects", setup.readBackBuffer(),
                                        renderscenes::GoldenTolerance{2, 8}),
              "");
}

} // namespace
