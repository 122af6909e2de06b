// A dialog with a painted nine-slice background and a cover colour, drawn by the Direct3D back end
// over the software device and held against its reference frame in tests/scene/dialog/golden/.
// LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead (look at it before committing it).
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/RenderTarget.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/scene/dialog/DialogFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dialogtest
{
namespace
{

using renderscenes::PixelImage;

constexpr int kViewWidth = 96;
constexpr int kViewHeight = 64;

// A corner whose outer part fades out, rounding the frame.
uint32_t cornerPixel(int x, int y)
{
    const float distance = std::sqrt(float((5 - x) * (5 - x) + (5 - y) * (5 - y)));
    const float alpha = distance <= 4.5f ? 1.0f : distance >= 6.0f ? 0.0f : (6.0f - distance) / 1.5f;
    return uint32_t(alpha * 255.0f + 0.5f) << 24 | 0x203060u;
}

class DialogGolden : public DialogTest
{
protected:
    void SetUp() override
    {
        setup = std::make_unique<d3dtest::D3DSetup>(kViewWidth, kViewHeight);
        ASSERT_EQ(setup->init(), Renderer::ERROR_NONE);
        pictureRenderer = setup->renderer.get();
        DialogTest::SetUp();
        if (HasFatalFailure())
            return;
        addPicture("corner_tl", 6, 6, [](int x, int y) { return cornerPixel(x, y); });
        addPicture("corner_tr", 6, 6, [](int x, int y) { return cornerPixel(5 - x, y); });
        addPicture("corner_bl", 6, 6, [](int x, int y) { return cornerPixel(x, 5 - y); });
        addPicture("corner_br", 6, 6, [](int x, int y) { return cornerPixel(5 - x, 5 - y); });
        addPicture("edge_h", 4, 3,
                   [](int x, int y)
                   { return 0xFF000000u | uint32_t(0x30 + 0x30 * y) << 8 | uint32_t(0x60 + 0x20 * x); });
        addPicture("edge_v", 3, 4,
                   [](int x, int y)
                   { return 0xFF000000u | uint32_t(0x30 + 0x30 * x) << 8 | uint32_t(0x60 + 0x20 * y); });
    }

    void TearDown() override
    {
        DialogTest::TearDown();
        setup.reset();
    }

    // The dialog of the reference frame: a 60 × 44 frame with rounded corners over a light centre,
    // covering the screen behind it with a translucent dark blue.
    Dialog* makeDialog(bool software)
    {
        return newDialog(std::string("{class = 'Dialog', x = 18, y = 10, minWidth = 58, minHeight = 41,") +
                         " software = " + (software ? "true" : "false") +
                         ", coverColor = {a = 0.5, r = 0.1, g = 0.1, b = 0.3},"
                         " painter = {class = 'DialogPainter', section = 'art', centerColor = 0xE0C080,"
                         " images = {'corner_tl', 'edge_h', 'corner_tr', 'edge_v', '', 'edge_v', 'corner_bl',"
                         " 'edge_h', 'corner_br'}}}");
    }

    // One frame: a light backdrop with three stripes, then the dialog.
    PixelImage drawFrame(Dialog& dialog)
    {
        Graphics& g = *setup->renderer->getMainContext();
        if (!g.beginFrame())
            return PixelImage();
        renderscenes::clearTo(g, Color(0.9f, 0.9f, 0.85f));
        renderscenes::colourRect(0, 8, 96, 8, Color(0.8f, 0.2f, 0.2f)).drawInto(g);
        renderscenes::colourRect(0, 28, 96, 8, Color(0.2f, 0.7f, 0.2f)).drawInto(g);
        renderscenes::colourRect(0, 48, 96, 8, Color(0.2f, 0.2f, 0.8f)).drawInto(g);
        dialog.draw(g);
        if (!g.endFrame())
            return PixelImage();
        setup->renderer->present();
        return setup->readBackBuffer();
    }

    std::unique_ptr<d3dtest::D3DSetup> setup;
};

TEST_F(DialogGolden, PaintedFrameAndCoverMatchTheReference)
{
    Dialog* dialog = makeDialog(true);
    ASSERT_NE(dialog, nullptr);
    // The painter rounds the request up to the corners plus whole edge tiles.
    EXPECT_FLOAT_EQ(dialog->getWidth(), 60);
    EXPECT_FLOAT_EQ(dialog->getHeight(), 44);
    const PixelImage frame = drawFrame(*dialog);
    ASSERT_EQ(frame.width, kViewWidth);
    ASSERT_EQ(frame.height, kViewHeight);
    EXPECT_EQ(setup->renderer->getActiveContextCount(), 0);
    EXPECT_EQ(renderscenes::checkGoldenFile("tests/scene/dialog/golden", "dialog_cover", frame), "");
}

// Both painting paths give the same picture, up to the rounding of their blends.
TEST_F(DialogGolden, RenderTargetPaintingMatchesSoftwarePainting)
{
    Dialog* software = makeDialog(true);
    ASSERT_NE(software, nullptr);
    const PixelImage expected = drawFrame(*software);
    software->setObsolete(true);
    Dialog* target = makeDialog(false);
    ASSERT_NE(target, nullptr);
    const PixelImage frame = drawFrame(*target);
    ASSERT_NE(dynamic_cast<iRenderTarget*>(target->getImage()->getFirstFrame()->getImageData().get()),
              nullptr);
    EXPECT_FALSE(target->getPainter()->isDirty());
    ASSERT_EQ(frame.width, expected.width);
    const renderscenes::ImageDifference difference = renderscenes::compareImages(frame, expected, 2, false);
    EXPECT_EQ(difference.pixelsBeyond, 0) << "first at (" << difference.firstX << ", " << difference.firstY
                                          << "), largest difference " << difference.maxChannel;
}

TEST_F(DialogGolden, CoverAlphaIsTheDialogsAlphaTimesItsOwn)
{
    Dialog* dialog = newDialog("{class = 'Dialog', x = 40, y = 20, width = 10, height = 10, alpha = 0.5,"
                               " coverColor = {a = 0.5, r = 0, g = 0, b = 0}}");
    ASSERT_NE(dialog, nullptr);
    Graphics& g = *setup->renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Color(1.0f, 1.0f, 1.0f));
    // Parents' transform and colour do not move or tint the cover.
    g.pushTranslation(30, 30);
    g.pushColor(Color(1.0f, 0.0f, 0.0f, 0.5f));
    dialog->draw(g);
    g.popColor();
    g.popTransform();
    ASSERT_TRUE(g.endFrame());
    setup->renderer->present();
    const PixelImage frame = setup->readBackBuffer();
    ASSERT_EQ(frame.width, kViewWidth);
    for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {95, 63}, {10, 50}})
    {
        const uint32_t pixel = frame.at(x, y);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(int((pixel >> shift) & 0xFF), 191, 1) << x << ", " << y;
    }
}

} // namespace
} // namespace dialogtest
