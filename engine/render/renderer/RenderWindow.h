#pragma once
// What a renderer needs of the game window: the size of the game's view, its full-screen state,
// the platform window to draw into, the mouse mapping the letterbox sets, and the cursor. The
// application hands the renderer an adapter over its game window; tests hand it a fake.
#include <cstdint>
#include <memory>

#include "engine/core/geometry/Point.h"

namespace Tovan2
{

class ImageFrame;

class iRenderWindow
{
public:
    virtual ~iRenderWindow();

    // The client size in pixels: the game's view unless a fixed view size is set.
    virtual int getViewWidth() const = 0;
    virtual int getViewHeight() const = 0;
    virtual bool isFullScreen() const = 0;
    virtual bool isMinimized() const = 0;
    // A full-screen window of its own size, centred on the screen as an ordinary window; false
    // when there is none.
    virtual bool getEmulatedFullScreenSize(int& /*width*/, int& /*height*/) const { return false; }
    // The pixels the system window really has to draw into, which a full-screen window that was
    // not granted the screen does not; false when unknown.
    virtual bool getDrawableSize(int& /*width*/, int& /*height*/) const { return false; }
    // The window layer's id of the window; 0 while there is none.
    virtual uint32_t getPlatformWindowId() const { return 0; }
    // Where the letterboxed view lies: window pixels map to game units as pixel × scale − offset.
    virtual void setViewMapping(float /*offsetX*/, float /*offsetY*/, float /*scaleX*/, float /*scaleY*/) {}
    // The custom image cursor being shown, with its hot spot; false while the system cursor shows.
    virtual bool getCustomCursor(std::shared_ptr<ImageFrame>& /*frame*/, Point_t<int>& /*hotSpot*/) const
    {
        return false;
    }
    // The window's cursor hook; the renderer passes cursor changes on to it.
    virtual void updateCursor() {}
};

} // namespace Tovan2
