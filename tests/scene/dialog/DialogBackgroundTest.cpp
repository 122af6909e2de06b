// The painted background of dialogs: made in the dialog's size, painted while the painter asks for
// it, made again only when the size changes.
#include "tests/scene/dialog/DialogFixture.h"

#include "engine/render/image/RenderTarget.h"
#include "engine/render/renderer/null/ImageDataNull.h"

#include <gtest/gtest.h>

#include <vector>

namespace dialogtest
{
namespace
{

class DialogBackground : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        if (HasFatalFailure())
            return;
        addPicture("corner", 4, 4, solid(0xFFFF0000u));
        addPicture("edge", 2, 2, solid(0xFF00FF00u));
        dialog = newDialog("{class = 'Dialog', width = 40, height = 30, painter = {class = 'DialogPainter',"
                           " section = 'art', centerColor = 0x0000FF, images = {'corner', 'edge', 'corner',"
                           " 'edge', '', 'edge', 'corner', 'edge', 'corner'}}}");
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->getPainter(), nullptr);
    }

    uint32_t backgroundPixel(int x, int y) { return pixelAt(*dialog->getImage(), x, y); }

    Dialog* dialog = nullptr;
};

TEST_F(DialogBackground, MadeInTheDialogsSizeAndPaintedOnce)
{
    EXPECT_EQ(dialog->getImage(), nullptr);
    dialog->updateBackground(&renderer);
    const std::shared_ptr<Image> image = dialog->getImage();
    ASSERT_NE(image, nullptr);
    const std::shared_ptr<ImageFrame> frame = image->getFirstFrame();
    EXPECT_EQ(frame->getImageData()->getName(), "Dialog background");
    EXPECT_EQ(frame->getPixelRect().width, 40);
    EXPECT_EQ(frame->getPixelRect().height, 30);
    EXPECT_EQ(dynamic_cast<iRenderTarget*>(frame->getImageData().get()), nullptr);
    EXPECT_FALSE(dialog->getPainter()->isDirty());
    EXPECT_EQ(backgroundPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(backgroundPixel(39, 29), 0xFFFF0000u);
    EXPECT_EQ(backgroundPixel(20, 0), 0xFF00FF00u);
    EXPECT_EQ(backgroundPixel(20, 15), 0xFF0000FFu);

    // Later frames neither make nor paint it again while nothing changed.
    *frame->getPixelAddress(20, 15) = 0x12345678u;
    dialog->updateBackground(&renderer);
    EXPECT_EQ(dialog->getImage(), image);
    EXPECT_EQ(backgroundPixel(20, 15), 0x12345678u);
    // Until the painter asks for a paint.
    dialog->getPainter()->setDirty(true);
    dialog->updateBackground(&renderer);
    EXPECT_EQ(dialog->getImage(), image);
    EXPECT_EQ(backgroundPixel(20, 15), 0xFF0000FFu);
}

TEST_F(DialogBackground, NewSizeMakesANewImage)
{
    dialog->updateBackground(&renderer);
    const std::shared_ptr<Image> first = dialog->getImage();
    dialog->setSize(50.75f, 20);
    dialog->updateBackground(&renderer);
    const std::shared_ptr<Image> second = dialog->getImage();
    ASSERT_NE(second, first);
    // Made in whole pixels; the dialog takes the image's size, so the image is kept from now on.
    EXPECT_EQ(second->getFirstFrame()->getPixelRect().width, 50);
    EXPECT_EQ(second->getFirstFrame()->getPixelRect().height, 20);
    EXPECT_EQ(backgroundPixel(49, 19), 0xFFFF0000u);
    dialog->updateBackground(&renderer);
    EXPECT_EQ(dialog->getImage(), second);
}

TEST_F(DialogBackground, RenderTargetPaintingIsRetriedUntilItWorks)
{
    dialog->setUseSoftwarePainting(false);
    dialog->updateBackground(&renderer);
    const std::shared_ptr<Image> image = dialog->getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_NE(dynamic_cast<iRenderTarget*>(image->getFirstFrame()->getImageData().get()), nullptr);
    // The null renderer has no buffers before init: the frame cannot begin.
    EXPECT_TRUE(dialog->getPainter()->isDirty());
    ASSERT_EQ(renderer.init(), 0);
    ASSERT_EQ(renderer.resetDevice(), 0);
    renderer.clearRecord();
    dialog->updateBackground(&renderer);
    EXPECT_FALSE(dialog->getPainter()->isDirty());
    EXPECT_EQ(dialog->getImage(), image);
    // The paint went into the background: a clear, then the centre and the pieces.
    ASSERT_FALSE(renderer.getCalls().empty());
    EXPECT_EQ(renderer.getCalls().front().type, RecordedCall::TYPE_CLEAR);
    for (const RecordedCall& call : renderer.getCalls())
        EXPECT_EQ(call.target, dynamic_cast<iRenderTarget*>(image->getFirstFrame()->getImageData().get()));
}

TEST_F(DialogBackground, NothingIsMadeWithoutRendererOrSize)
{
    dialog->updateBackground(nullptr);
    EXPECT_EQ(dialog->getImage(), nullptr);
    // Beyond a texture's largest side the renderer refuses; the dialog keeps its size.
    dialog->setSize(2000, 30);
    dialog->updateBackground(&renderer);
    EXPECT_EQ(dialog->getImage(), nullptr);
    EXPECT_FLOAT_EQ(dialog->getWidth(), 2000);
    EXPECT_TRUE(dialog->getPainter()->isDirty());
}

TEST_F(DialogBackground, ImageNotLoadedYetWaits)
{
    dialog->setAutoSize(false);
    dialog->setImage(std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>()));
    dialog->updateBackground(&renderer);
    ASSERT_NE(dialog->getImage(), nullptr);
    EXPECT_EQ(dialog->getImage()->getFirstFrame(), nullptr);
    EXPECT_TRUE(dialog->getPainter()->isDirty());
}

TEST_F(DialogBackground, WithoutPainterTheImageStays)
{
    addPicture("plain", 6, 6, solid(0xFF445566u));
    Dialog* plain = newDialog("{class = 'Dialog', background = 'plain'}");
    ASSERT_NE(plain, nullptr);
    plain->show();
    const std::shared_ptr<Image> image = plain->getImage();
    ASSERT_NE(image, nullptr);
    plain->setSize(30, 30);
    plain->updateBackground(&renderer);
    EXPECT_EQ(plain->getImage(), image);
}

} // namespace
} // namespace dialogtest
