#pragma once
// Payloads of the window's key messages: the key or character (a key stroke) and where the key
// sits on the keyboard.
#include "engine/core/message/Message.h"

#include <cstdint>
#include <string>

namespace Tovan2
{

// A key press or a typed character as the listeners see it.
class KeyStroke
{
public:
    // A character code with no key behind it (buttons make one for their fire key).
    explicit KeyStroke(int32_t characterCode = 0);
    // The keyboard translator's: the character code and the engine key (0 for typed characters).
    KeyStroke(int32_t characterCode, int32_t engineKey);
    virtual ~KeyStroke();

    int32_t code = 0;     // character code (Unicode); letters come upper case from key presses
    std::string text;     // the code lower-cased, as UTF-8; empty for code 0
    bool hasText = false; // text is not empty
    int32_t engineKey = 0;
};

class KeyboardMessageData : public MessageData
{
public:
    // Where the key sits.
    enum : int32_t
    {
        LocationNone = 0,
        LocationLeft = 1, // also: the standard key
        LocationRight = 2,
    };

    KeyboardMessageData() = default;
    KeyboardMessageData(const KeyStroke& stroke, bool isRepeat, int32_t keyLocation, int32_t specific)
        : key(stroke), repeat(isRepeat), location(keyLocation), specificKey(specific)
    {
    }
    ~KeyboardMessageData() override;

    KeyStroke key;
    bool repeat = false; // produced by the keyboard's auto-repeat
    int32_t location = LocationNone;
    // For Shift, Ctrl, Alt and Windows the side-specific engine key; otherwise the engine key.
    int32_t specificKey = 0;
    // Shift and Ctrl as held when the key went down or up. A shortcut reads these, not the
    // keyboard's state when the frame runs: a quick Ctrl+C is over by then.
    bool shift = false;
    bool control = false;
};

} // namespace Tovan2
