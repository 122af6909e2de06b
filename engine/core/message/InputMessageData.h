#pragma once
// Payloads of the window's pointer and file-drop messages.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/message/Message.h"

#include <string>

namespace Tovan2
{

// Mouse moves and button presses and releases.
class MouseMessageData : public MessageData
{
public:
    // Bits of buttons: the buttons and modifier keys held when the message was made.
    enum : int32_t
    {
        ButtonLeft = 1,
        ButtonRight = 2,
        ButtonMiddle = 4,
        ModifierShift = 8,
        ModifierControl = 16,
    };

    MouseMessageData() = default;
    MouseMessageData(PointF at, int32_t heldButtons, bool isDoubleClick)
        : position(at), buttons(heldButtons), doubleClick(isDoubleClick)
    {
    }
    ~MouseMessageData() override;

    PointF position;     // view coordinates
    int32_t buttons = 0; // bits above
    bool doubleClick = false;
};

// The mouse wheel. One notch is a delta of 1; positive deltas turn away from the user.
class ScrollMessageData : public MessageData
{
public:
    ScrollMessageData() = default;
    explicit ScrollMessageData(float notches)
        : delta(notches), magnitude(notches < 0 ? -notches : notches), up(notches >= 0)
    {
    }
    ~ScrollMessageData() override;

    float delta = 0;
    float magnitude = 0;
    bool up = true;
};

// Files dropped on the window, in drop order.
class DragDropMessageData : public MessageData
{
public:
    DragDropMessageData() = default;
    ~DragDropMessageData() override;

    ROVodiru<std::string> files;
    PointF position; // view coordinates
};

} // namespace Tovan2
