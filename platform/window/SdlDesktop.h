#pragma once
// The desktop services over SDL2: the keyboard state as of the last event its reader read, the
// pointer position and the clipboard. Needs the video system, which the game window starts;
// without it every query fails as the desktop interface allows.
#include "platform/os/Desktop.h"

namespace platform::window
{

class EventReader;

class SdlDesktop : public platform::os::iDesktop
{
public:
    // The reader must outlive the desktop.
    explicit SdlDesktop(const EventReader& events) : m_events(events) {}

    bool isVirtualKeyDown(int virtualKey) const override;
    bool cursorPosition(platform::os::WindowId window, int& x, int& y) const override;
    bool clipboardText(std::string& utf8) const override;
    bool setClipboardText(const std::string& utf8) override;

private:
    const EventReader& m_events;
};

} // namespace platform::window
