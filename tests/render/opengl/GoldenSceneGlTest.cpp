// The golden-image scenes drawn through the OpenGL back end (Mesa's software rasteriser in the
// tests), held against the software Direct3D device's reference frames: every pixel within 3 per
// channel. The two rasterisers agree on coverage; blending and filtering round differently.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/tasks/TaskManager.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/opengl/RendererOpenGL.h"
#include "tests/render/opengl/GlTestSupport.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/Scenes.h"

namespace
{

using renderscenes::SceneInfo;

// The scenes the OpenGL back end draws: letterboxing into a full-screen mode is Direct3D's.
std::vector<SceneInfo> windowedScenes()
{
    std::vector<SceneInfo> scenes;
    for (const SceneInfo& scene : renderscenes::getScenes())
    {
        if (scene.modeWidth == 0 && scene.modeHeight == 0)
            scenes.push_back(scene);
    }
    return scenes;
}

class GoldenScenesOpenGL : public ::testing::TestWithParam<SceneInfo>
{
protected:
    void SetUp() override { GLTEST_REQUIRE_CONTEXT(); }
};

TEST_P(GoldenScenesOpenGL, MatchTheSoftwareDevicesFrames)
{
    const SceneInfo& scene = GetParam();
    gltest::SteppedClock clock;
    Tovan2::TaskManager tasks(&clock);
    Tovan2::ImageManager images(&tasks);
    Tovan2::RenderWindowFixed window(scene.viewWidth, scene.viewHeight);
    Tovan2::RendererOpenGL renderer(&images, &window);
    renderer.setVerticalSync(false);
    const int code = renderer.init();
    ASSERT_EQ(code, 0) << Tovan2::RendererOpenGL::getErrorText(code) << ": " << renderer.getInitErrorDetail();
    ASSERT_TRUE(scene.draw(renderer));
    EXPECT_EQ(renderer.getActiveContextCount(), 0);

    renderscenes::PixelImage frame;
    ASSERT_TRUE(renderer.readBackBuffer(frame.pixels, frame.width, frame.height));
    ASSERT_EQ(frame.width, scene.viewWidth);
    ASSERT_EQ(frame.height, scene.viewHeight);
    if (renderscenes::isUpdatingGolden())
        GTEST_SKIP() << "the references are the software device's";
    EXPECT_EQ(renderscenes::checkGolden(scene.name, frame, renderscenes::GoldenTolerance{3, 0}), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenScenesOpenGL, ::testing::ValuesIn(windowedScenes()),
                         [](const ::testing::TestParamInfo<SceneInfo>& info)
                         { return std::string(info.param.name); });

} // namespace
