#pragma once
// The game window as the renderer sees it: the view size, the full-screen and minimised state, the
// system window to draw into, the letterbox mapping for the mouse and the image cursor to draw.
#include "engine/render/renderer/RenderWindow.h"

namespace Tovan2
{

class GameWindow;

class GameRenderWindow : public iRenderWindow
{
public:
    // The window is not owned; detach it before it goes, since the renderer may outlive it.
    explicit GameRenderWindow(GameWindow& window) : m_window(&window) {}

    void attach(GameWindow& window) { m_window = &window; }
    // Until attached again the adapter answers as a window of no size that is minimised.
    void detach() { m_window = nullptr; }

    int getViewWidth() const override;
    int getViewHeight() const override;
    bool isFullScreen() const override;
    bool isMinimized() const override;
    uint32_t getPlatformWindowId() const override;
    bool getDrawableSize(int& width, int& height) const override;
    void setViewMapping(float offsetX, float offsetY, float scaleX, float scaleY) override;
    // The current frame of the image cursor while one is shown.
    bool getCustomCursor(std::shared_ptr<ImageFrame>& frame, Point_t<int>& hotSpot) const override;
    // Shows the cursor chosen last; choosing it again would restart an animated cursor.
    void updateCursor() override;

private:
    GameWindow* m_window;
};

} // namespace Tovan2
