// Every scene drawn through the Direct3D back end over the software device, read back and held
// against its reference picture. LARKSPUR_UPDATE_GOLDEN=1 writes the references instead.
#include <gtest/gtest.h>

#include "engine/render/graphics/Graphics.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/Scenes.h"

namespace
{

using d3dtest::D3DSetup;
using renderscenes::SceneInfo;

class GoldenScenes : public ::testing::TestWithParam<SceneInfo>
{
};

TEST_P(GoldenScenes, MatchReferences)
{
    const SceneInfo& scene = GetParam();
    std::unique_ptr<D3DSetup> setup = d3dtest::setupForScene(scene);
    ASSERT_EQ(setup->init(), Tovan2::Renderer::ERROR_NONE);
    ASSERT_TRUE(scene.draw(*setup->renderer));
    setup->renderer->present();
    EXPECT_EQ(setup->renderer->getActiveContextCount(), 0);

    const renderscenes::PixelImage frame = setup->readBackBuffer();
    const int width = scene.modeWidth > 0 ? scene.modeWidth : scene.viewWidth;
    const int height = scene.modeHeight > 0 ? scene.modeHeight : scene.viewHeight;
    ASSERT_EQ(frame.width, width);
    ASSERT_EQ(frame.height, height);
    // The device is deterministic: the same frame, bit for bit, in every build.
    EXPECT_EQ(renderscenes::checkGolden(scene.name, frame, renderscenes::GoldenTolerance{0, 0}), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenScenes, ::testing::ValuesIn(renderscenes::getScenes()),
                         [](const ::testing::TestParamInfo<SceneInfo>& info)
                         { return std::string(info.param.name); });

} // namespace
