// The text button's box drawn through the Direct3D back end over the software device and held
// against a reference picture in tests/widgets/textbuttons/golden/ (LARKSPUR_UPDATE_GOLDEN=1 writes
// it instead; look at a changed picture before committing it). The pixels that define the box are
// checked by value first, so a wrong picture is never taken as the reference.
#include "engine/core/containers/SmartPtr.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/widgets/buttons/ButtonText.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using namespace Tovan2;

constexpr uint32_t BACKGROUND = 0xFF303030u;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

std::string checkGolden(const std::string& name, const renderscenes::PixelImage& frame)
{
    const char* root = std::getenv("LARKSPUR_SOURCE_DIR");
    const std::string path =
        std::string(root ? root : ".") + "/tests/widgets/textbuttons/golden/" + name + ".png";
    std::string error;
    if (renderscenes::isUpdatingGolden())
        return renderscenes::writePng(path, frame, false, error) ? std::string() : error;
    renderscenes::PixelImage reference;
    if (!renderscenes::readPng(path, reference, error))
        return error;
    if (reference.width != frame.width || reference.height != frame.height)
        return "the reference has another size";
    const auto difference = renderscenes::compareImages(frame, reference, 0, false);
    if (difference.pixelsBeyond == 0)
        return std::string();
    return std::to_string(difference.pixelsBeyond) + " pixels differ, the first at (" +
           std::to_string(difference.firstX) + ", " + std::to_string(difference.firstY) + ")";
}

class TextButtonGolden : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(setup.init(), Renderer::ERROR_NONE); }

    // A red picture: if a text button drew its image, it would show.
    std::shared_ptr<Image> redImage(int width, int height)
    {
        std::shared_ptr<Image> image = setup.renderer->createImage("red", width, height, false);
        if (!image)
            return nullptr;
        std::shared_ptr<ImageData> data = image->getFrame(0)->getImageData();
        ScopedLock lock(*data, Lockable::LOCK_WRITE);
        if (!lock.locked() || !data->pixels())
            return nullptr;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint32_t red = 0xFFFF0000u;
                std::memcpy(data->pixels() + ptrdiff_t(y) * data->getPitch() + 4 * x, &red, 4);
            }
        return image;
    }

    ButtonText* button(float x, float y, float width, float height)
    {
        auto* made = new ButtonText();
        nodes.push_back(SmartPtr<ButtonText>(made));
        made->setX(x);
        made->setY(y);
        made->setSize(width, height);
        return made;
    }

    renderscenes::PixelImage drawAll()
    {
        Graphics& g = *setup.renderer->getMainContext();
        EXPECT_TRUE(g.beginFrame());
        g.reset();
        g.setColorWithAlpha(Color::fromColor32(BACKGROUND));
        g.clear();
        for (const SmartPtr<ButtonText>& node : nodes)
            node->draw(g);
        EXPECT_TRUE(g.endFrame());
        setup.renderer->present();
        return setup.readBackBuffer();
    }

    d3dtest::D3DSetup setup{120, 80};
    std::vector<SmartPtr<ButtonText>> nodes;
};

TEST_F(TextButtonGolden, BlackInnerFrameWhiteOuterFrameAndNeverTheImage)
{
    std::shared_ptr<Image> red = redImage(40, 20);
    ASSERT_NE(red, nullptr);
    // The box, over an image that is not drawn.
    ButtonText* boxed = button(10, 10, 40, 20);
    boxed->setImage(red);
    boxed->setSize(40, 20);
    // No box: nothing of the button at all.
    ButtonText* bare = button(70, 10, 40, 20);
    bare->setImage(red);
    bare->setSize(40, 20);
    bare->setDrawBox(false);
    // Half transparent: the box keeps the button's alpha.
    ButtonText* faint = button(10, 45, 30, 20);
    faint->setAlpha(0.5f);
    // An empty box draws nothing.
    button(70, 45, 0, 20);

    const renderscenes::PixelImage frame = drawAll();
    ASSERT_EQ(frame.width, 120);
    struct Probe
    {
        int x, y;
        uint32_t argb;
    };
    const Probe probes[] = {
        {10, 10, BLACK},      {49, 29, BLACK},      {30, 10, BLACK},      {10, 20, BLACK},
        {9, 9, WHITE},        {50, 30, WHITE},      {30, 9, WHITE},       {50, 20, WHITE},
        {30, 20, BACKGROUND}, {11, 11, BACKGROUND}, {8, 8, BACKGROUND},   {51, 31, BACKGROUND},
        {70, 10, BACKGROUND}, {90, 20, BACKGROUND}, {69, 9, BACKGROUND},  {110, 30, BACKGROUND},
        {70, 45, BACKGROUND}, {69, 44, BACKGROUND}, {25, 55, BACKGROUND},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(frame.at(p.x, p.y) | 0xFF000000u, p.argb) << "at (" << p.x << ", " << p.y << ")";
    // Half black over the background, half white over it.
    EXPECT_NEAR(int(frame.at(10, 45) & 0xFFu), 0x18, 1);
    EXPECT_NEAR(int(frame.at(9, 44) & 0xFFu), 0x98, 1);
    EXPECT_EQ(checkGolden("text_button_box", frame), "");
}

} // namespace
