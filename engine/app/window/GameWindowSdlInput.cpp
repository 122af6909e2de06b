// The input translators of the game window: mouse and keyboard events into engine messages.
#include "engine/app/window/GameWindowSdl.h"

#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/system/KeyCodes.h"
#include "engine/core/text/Utf8Sequence.h"
#include "platform/os/VirtualKeys.h"

namespace Tovan2
{

namespace
{

using platform::window::Event;
using platform::window::EventKind;
namespace vk = platform::os::vk;

// Packs the held buttons and the modifiers into one number for the message. The mask keeps just
// the three known buttons, so other button bits cannot mix with the modifier bits added below.
int32_t mouseButtons(const Event& event)
{
    // The platform's button bits are the message's (left 1, right 2, middle 4).
    int32_t buttons = event.heldButtons & (MouseMessageData::ButtonLeft | MouseMessageData::ButtonRight |
                                           MouseMessageData::ButtonMiddle);
    if (event.shift)
        buttons |= MouseMessageData::ModifierShift;
    if (event.control)
        buttons |= MouseMessageData::ModifierControl;
    return buttons;
}

// Ids of a button's press and release.
bool buttonMessages(int button, int32_t& down, int32_t& up)
{
    // An unlisted button leaves both ids untouched and returns false, on which translateMouse
    // drops the event before any capture or message.
    switch (button)
    {
    case platform::window::button::Left:
        down = MessageId::MouseLeftDown;
        up = MessageId::MouseLeftUp;
        return true;
    case platform::window::button::Middle:
        down = MessageId::MouseMiddleDown;
        up = MessageId::MouseMiddleUp;
        return true;
    case platform::window::button::Right:
        down = MessageId::MouseRightDown;
        up = MessageId::MouseRightUp;
        return true;
    default:
        return false;
    }
}

// Asked only about keys whose sided code differs from the generic one, so false means left there;
// a further right-hand key must be listed here or it is reported as left.
bool isRightSide(int engineKey)
{
    return engineKey == key::RightShift || engineKey == key::RightCtrl || engineKey == key::RightAlt ||
           engineKey == key::RightWindows;
}

// The control characters a key press types besides its key message.
int32_t typedControlCharacter(int virtualKey)
{
    switch (virtualKey)
    {
    case vk::Back:
        return 8;
    case vk::Tab:
        return 9;
    case vk::Return:
        return 13;
    case vk::Escape:
        return 27;
    default:
        return 0;
    }
}

// Expects a length already checked by wellFormedUtf8Length. The mask leaves the payload bits of
// the lead byte, and each following byte adds six: E2 82 AC has length 3 and mask 0x0F, so the
// value goes 0x2, 0x82, 0x20AC.
int32_t decodeCodePoint(const unsigned char* p, size_t length)
{
    if (length == 1)
        return p[0];
    int32_t value = p[0] & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i)
        value = (value << 6) | (p[i] & 0x3F);
    return value;
}

} // namespace

bool GameWindowSdl::translateMouse(const Event& event)
{
    int32_t id = 0;
    bool doubleClick = false;
    switch (event.kind)
    {
    case EventKind::MouseMove:
        m_tracking = true;
        id = MessageId::MouseMove;
        break;
    case EventKind::MouseDown:
    {
        int32_t up = 0;
        if (!buttonMessages(event.button, id, up))
            return false;
        // Every second click of a series is the double click; the others are plain presses.
        doubleClick = event.clicks >= 2 && event.clicks % 2 == 0;
        // Clicks counted 1, 2, 3, 4 go out as plain, double, plain, double; only the plain ones
        // take the capture.
        if (!doubleClick)
            m_window.captureMouse(true);
        break;
    }
    case EventKind::MouseUp:
    {
        int32_t down = 0;
        if (!buttonMessages(event.button, down, id))
            return false;
        m_window.captureMouse(false);
        break;
    }
    default:
        return false;
    }
    const PointF at(toGameX(float(event.x)), toGameY(float(event.y)));
    send(id, std::make_shared<MouseMessageData>(at, mouseButtons(event), doubleClick));
    return true;
}

bool GameWindowSdl::translateKeyboard(const Event& event)
{
    if (event.kind == EventKind::Text)
    {
        sendCharacters(event.text);
        return true;
    }
    if (event.kind != EventKind::KeyDown && event.kind != EventKind::KeyUp)
        return false;
    const bool down = event.kind == EventKind::KeyDown;
    const int sided = engineKeyFromVirtualKey(event.virtualKey);
    const int engineKey = genericEngineKey(sided);
    // Letters and digits pass even without an engine key, because sendKey then uses the virtual
    // key itself as the code.
    const bool letterOrDigit = (event.virtualKey >= vk::LetterA && event.virtualKey <= vk::LetterA + 25) ||
                               (event.virtualKey >= vk::Digit0 && event.virtualKey <= vk::Digit0 + 9);
    if (engineKey == key::None && !letterOrDigit)
        return false; // no key message; its character may still come as text
    if (engineKey == key::Escape)
    {
        // In full screen Escape gives the window back and does nothing else: neither the press nor
        // its character, repeats or release reach the game.
        if (down && !event.repeat && m_fullscreen && fitsOnScreen())
        {
            // Remembered until the key's release, since m_fullscreen may already be false when the
            // repeats and the release come.
            m_escapeSpent = true;
            leaveFullscreenByEscape();
            return true;
        }
        if (m_escapeSpent && (!down || event.repeat))
        {
            // A repeat keeps the flag set and the release clears it.
            m_escapeSpent = down;
            return true;
        }
        // Reached with the flag still set only by a fresh press after a release that never came;
        // clearing it lets this press's own release through.
        m_escapeSpent = false;
    }
    // An addition to the key message: Ctrl+P sends ControlP first and then KeyDown as well,
    // repeats included.
    if (down && event.virtualKey == 'P' && event.control)
        send(MessageId::ControlP);
    sendKey(down ? MessageId::KeyDown : MessageId::KeyUp, event);
    if (down)
    {
        // SDL's text events do not carry these keys, so their characters are made here, after the
        // KeyDown and again for each repeat.
        if (int32_t typed = typedControlCharacter(event.virtualKey))
        {
            auto data = std::make_shared<KeyboardMessageData>(KeyStroke(typed), event.repeat,
                                                              KeyboardMessageData::LocationNone, 0);
            data->shift = event.shift;
            data->control = event.control;
            send(MessageId::Char, data);
        }
    }
    return true;
}

void GameWindowSdl::sendKey(int32_t id, const Event& event)
{
    const int sided = engineKeyFromVirtualKey(event.virtualKey);
    const int engineKey = genericEngineKey(sided);
    const int32_t code = engineKey != key::None ? characterOfEngineKey(engineKey) : event.virtualKey;
    int32_t location = KeyboardMessageData::LocationNone;
    int32_t specific = engineKey;
    // Equal codes mean the key has no side. Otherwise right Shift, for example, sends the generic
    // code as its key, with RightShift as the specific one and LocationRight.
    if (sided != engineKey)
    {
        specific = sided;
        location =
            isRightSide(sided) ? KeyboardMessageData::LocationRight : KeyboardMessageData::LocationLeft;
    }
    auto data =
        std::make_shared<KeyboardMessageData>(KeyStroke(code, engineKey), event.repeat, location, specific);
    data->shift = event.shift;
    data->control = event.control;
    send(id, data);
}

void GameWindowSdl::sendCharacters(const std::string& utf8)
{
    // Unsigned bytes keep values from 0x80 up positive for the masks and shifts of
    // decodeCodePoint.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end)
    {
        const size_t length = wellFormedUtf8Length(p, end);
        // Only one byte is skipped, so well-formed text after a bad byte is still found.
        if (length == 0)
        {
            ++p; // not text: skipped
            continue;
        }
        const int32_t code = decodeCodePoint(p, length);
        p += length;
        send(MessageId::Char, std::make_shared<KeyboardMessageData>(KeyStroke(code), false,
                                                                    KeyboardMessageData::LocationNone, 0));
    }
}

} // namespace Tovan2
