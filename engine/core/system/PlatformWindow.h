#pragma once
// What the platform helpers need of the game window. The game window implements it; the helpers
// and the assertion dialog take it so that the core does not depend on the application layer.
#include "platform/os/Desktop.h"

namespace Tovan2
{

// Window pixels become game coordinates as pixel × scale − offset.
struct ViewMapping
{
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

class iPlatformWindow
{
public:
    virtual ~iPlatformWindow() = default;

    // The window layer's id of the window; 0 while no window exists.
    virtual platform::os::WindowId platformWindowId() const = 0;

    virtual ViewMapping viewMapping() const = 0;

    // Switches between full screen and windowed; the current value does nothing.
    virtual void setFullscreen(bool on) = 0;
};

} // namespace Tovan2
