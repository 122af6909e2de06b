// A scroll panel scrolled half way, drawn by the Direct3D back end over the software device and held
// against its reference frame in tests/widgets/scrollpanels/golden/: the content is cut at the
// view's edges, including under the scrollbar, while the scrollbar and its thumb draw over it.
// LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead (look at it before committing it).
#include "engine/render/clip/Fans.h"
#include "engine/render/graphics/Graphics.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/widgets/sliders/SliderFixture.h"

#include <string>

namespace slidertest
{
namespace
{

using renderscenes::PixelImage;

constexpr int kViewWidth = 96;
constexpr int kViewHeight = 64;

class ScrollPanelGolden : public SliderFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(setup.init(), Renderer::ERROR_NONE);
        SliderFixture::SetUp();
    }

    d3dtest::D3DSetup setup{kViewWidth, kViewHeight};
};

TEST_F(ScrollPanelGolden, ScrolledContentIsClippedToTheView)
{
    // A 64 × 48 panel with an 8-wide scrollbar: the view is 56 × 48. Four stripes 20 high make the
    // content 80 high; a bar reaching x = 80 is cut at the view's right edge.
    ScrollPanel* panel = create<ScrollPanel>(
        "{class = 'ScrollPanel', x = 16, y = 8, width = 64, height = 48, draw = 'color',"
        " color = {r = 0.25, g = 0.25, b = 0.3}, components = {"
        " {y = 0, width = 56, height = 20, draw = 'color', color = {r = 0.85, g = 0.2, b = 0.2}},"
        " {y = 20, width = 56, height = 20, draw = 'color', color = {r = 0.2, g = 0.7, b = 0.25}},"
        " {y = 40, width = 56, height = 20, draw = 'color', color = {r = 0.2, g = 0.3, b = 0.85}},"
        " {y = 60, width = 56, height = 20, draw = 'color', color = {r = 0.9, g = 0.8, b = 0.2}},"
        " {x = 40, y = 26, width = 40, height = 8, draw = 'color', color = {r = 0.8, g = 0.3, b = 0.8}}},"
        " scrollbarVertical = {class = 'Slider', width = 8, height = 48, vertical = true, draw = 'color',"
        " color = {r = 0.6, g = 0.6, b = 0.6}, button = {class = 'Button', width = 8, height = 12,"
        " anchor = 'center', draw = 'color', color = {r = 0.1, g = 0.1, b = 0.1}}}}");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getVerticalScrollbar(), nullptr);
    EXPECT_EQ(panel->getContent()->getWidth(), 80);
    EXPECT_EQ(panel->getContent()->getHeight(), 80);
    panel->getVerticalScrollbar()->setValue(0.5f);
    ASSERT_EQ(panel->getContent()->getY(), -16);
    ASSERT_EQ(panel->getContent()->getX(), 0);

    Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Color(0.9f, 0.9f, 0.85f));
    renderscenes::drawNodeTree(*panel, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    const PixelImage frame = setup.readBackBuffer();
    ASSERT_EQ(frame.width, kViewWidth);
    ASSERT_EQ(frame.height, kViewHeight);

    // Spot checks that say what the reference shows: the first stripe's lower part at the top of
    // the view, the magenta bar cut at the view's edge, the scrollbar's thumb half way down.
    const uint32_t background = frame.at(2, 2);
    EXPECT_NE(frame.at(20, 9), background);
    EXPECT_EQ(frame.at(20, 9), frame.at(60, 9));
    EXPECT_EQ(frame.at(60, 20), frame.at(71, 20));
    EXPECT_NE(frame.at(60, 20), frame.at(20, 20));
    EXPECT_NE(frame.at(75, 32), frame.at(75, 10));
    EXPECT_EQ(frame.at(84, 20), background);
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/widgets/scrollpanels/golden", "scroll_panel_clip", frame),
              "");
}

} // namespace
} // namespace slidertest
