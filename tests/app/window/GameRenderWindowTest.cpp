// The window as the renderer sees it: view size and state, the letterbox mapping it sets, and the
// image cursor it draws.
#include "tests/app/window/WindowTestSupport.h"
#include "tests/core/system/FakeDesktop.h"

#include "engine/app/window/GameRenderWindow.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"

#include <gtest/gtest.h>

namespace Tovan2::test
{
namespace
{

// Exercises the adapter from both sides: state set on a scripted window is read through the
// adapter, and a mapping set through the adapter is read back from the window. The members are
// built in declaration order, so the sender exists before the window that takes it, and the window
// before the adapter that wraps it. No renderer is needed, as the tests call the adapter
// themselves.
class GameRenderWindowTest : public testing::Test
{
protected:
    GameRenderWindowTest() : window(&sender), adapter(window)
    {
        desktop.screenX = 10;
        desktop.screenY = 10;
    }

    // Each frame is an object of its own, so a test can tell by pointer which one it was given.
    std::shared_ptr<Image> imageWithFrames(int count)
    {
        std::vector<std::shared_ptr<ImageFrame>> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(std::make_shared<ImageFrame>(PointF(), Rectangle_t<int>(0, 0, 8, 8), nullptr));
        return std::make_shared<Image>(frames);
    }

    testsupport::FakeDesktop desktop;
    MessageSender sender;
    ScriptedWindow window;
    GameRenderWindow adapter;
    int owner = 0;
};

TEST_F(GameRenderWindowTest, ReportsTheViewAndTheWindowsState)
{
    EXPECT_EQ(adapter.getViewWidth(), 800);
    EXPECT_EQ(adapter.getViewHeight(), 600);
    EXPECT_FALSE(adapter.isFullScreen());
    window.setFullscreen(true);
    window.setMinimized(true);
    EXPECT_TRUE(adapter.isFullScreen());
    EXPECT_TRUE(adapter.isMinimized());
}

TEST_F(GameRenderWindowTest, TheLetterboxBecomesTheMouseMapping)
{
    adapter.setViewMapping(-40.0f, 0.0f, 0.5f, 0.5f);
    ViewMapping mapping = window.viewMapping();
    EXPECT_FLOAT_EQ(mapping.offsetX, -40.0f);
    EXPECT_FLOAT_EQ(mapping.scaleY, 0.5f);
    // The offset is subtracted after scaling: 100 * 0.5 - (-40) = 90.
    EXPECT_FLOAT_EQ(window.toGameX(100.0f), 90.0f);
}

TEST_F(GameRenderWindowTest, GivesTheShownImageCursorsCurrentFrameAndHotSpot)
{
    std::shared_ptr<Image> image = imageWithFrames(3);
    window.registerCursor(1001, image, Point_t<int>(4, 5), 100);
    std::shared_ptr<ImageFrame> frame;
    Point_t<int> hotSpot;
    EXPECT_FALSE(adapter.getCustomCursor(frame, hotSpot)); // nobody asks for it yet

    window.addCursorOwner(1001, &owner);
    window.updateCursor();
    // The step of 150 passes the 100 given at registration once, which moves the cursor from frame
    // 0 to frame 1.
    window.animateCursor(150);
    ASSERT_TRUE(adapter.getCustomCursor(frame, hotSpot));
    EXPECT_EQ(frame, image->getFrame(1));
    EXPECT_EQ(hotSpot.x, 4);
    EXPECT_EQ(hotSpot.y, 5);

    // The renderer's cursor hook shows the cursor without restarting its animation.
    adapter.updateCursor();
    EXPECT_EQ(window.currentCustomCursor()->frame, 1);
    EXPECT_EQ(window.shownCursor, GameWindow::CURSOR_NONE);
}

} // namespace
} // namespace Tovan2::test
