#pragma once
// The desktop services that need a window system: keyboard state, pointer position and clipboard.
// The owner of the window hands its implementation to the code that needs it; without one
// (and in headless runs) callers treat that as "no key down, position unknown, no text".
#include <cstdint>
#include <string>

namespace platform::os
{

// A top-level window of the window layer; 0 means none.
using WindowId = uint32_t;

class iDesktop
{
public:
    virtual ~iDesktop() = default;

    // Whether the key (a platform::os::vk number) is held now. The generic Shift, Control and
    // Menu keys mean either side.
    virtual bool isVirtualKeyDown(int virtualKey) const = 0;

    // The pointer position: on the screen when window is 0, otherwise relative to the window's
    // client area (negative left of or above it). False when the position is unknown.
    virtual bool cursorPosition(WindowId window, int& x, int& y) const = 0;

    // The clipboard's text as UTF-8. False when it holds no text or cannot be read.
    virtual bool clipboardText(std::string& utf8) const = 0;

    // Replaces the clipboard's contents with the UTF-8 text. False when that failed.
    virtual bool setClipboardText(const std::string& utf8) = 0;
};

} // namespace platform::os
