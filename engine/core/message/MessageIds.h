#pragma once
// The numbers of the messages on the application's bus. The bus does not interpret them.
#include <cstdint>

namespace Tovan2
{

namespace MessageId
{
enum : int32_t
{
    // Input, queued by the input handler for its per-frame delivery.
    MouseMove = 1,
    MouseLeftDown = 2,
    MouseLeftUp = 3,
    MouseMiddleDown = 4,
    MouseMiddleUp = 5,
    MouseRightDown = 6,
    MouseRightUp = 7,
    MouseWheel = 8,
    MouseLeave = 9,
    Input32 = 32,
    KeyDown = 258,
    KeyUp = 260,
    Char = 261,

    // Window and session.
    DisplayChanged = 514,
    MinimizedChanged = 517,
    ActiveChanged = 518,
    Restored = 519,
    SessionLocked = 520,
    SessionUnlocked = 521,
    SessionLogon = 522,
    SessionLogoff = 523,
    CursorChanged = 524,
    CloseRequest = 1026,
    FilesDropped = 1281,
    ControlP = 1537,
    FrameClicked = 1538,

    // Engine events.
    VideoEnded = 1793,
    FramePresented = 1794,
    TextInputCreated = 1824,
    TextInputFocused = 1825,
    TextInputDestroyed = 1826,
};
} // namespace MessageId

} // namespace Tovan2
