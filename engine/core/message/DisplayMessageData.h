#pragma once
// The payload of the window's display message (514): the new full-screen flag, as every display
// message carries it, and whether the player's Escape gave the window back, a step that asks for
// nothing more.
#include "engine/core/message/Message.h"

namespace Tovan2
{

class DisplayMessageData : public TemplateMessageData<bool>
{
public:
    DisplayMessageData(bool fullscreen, bool byEscape)
        : TemplateMessageData<bool>(fullscreen), leftByEscape(byEscape)
    {
    }

    bool leftByEscape = false;
};

} // namespace Tovan2
