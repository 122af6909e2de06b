/*
 * Answers questions about keys, pointer, clipboard and version by asking the desktop of the
 * current engine context or the platform layer, and turns the answers into the engine's own codes,
 * coordinates and UTF-8. Without a desktop the helpers that need one fall back to a plain default.
 * Message boxes take a longer path: first the gate, then an installed display, and the native box
 * only when there is none.
 */
#include "engine/core/system/PlatformHelpers.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/core/system/KeyCodes.h"
#include "engine/core/system/ModalWait.h"
#include "engine/core/system/PlatformWindow.h"
#include "engine/core/system/TextConversion.h"
#include "platform/os/Desktop.h"
#include "platform/os/Os.h"
#include "platform/os/VirtualKeys.h"

#include <climits>

namespace Tovan2
{

namespace
{

// Looked up on each call and not kept, so a context or desktop that comes or goes is noticed; null
// when either is absent.
platform::os::iDesktop* currentDesktop()
{
    iEngineContext* context = getEngineContext();
    return context ? context->getDesktop() : nullptr;
}

} // namespace

bool isKeyDown(int engineKey)
{
    platform::os::iDesktop* desktop = currentDesktop();
    if (!desktop)
        return false;
    if (engineKey == key::Windows)
        return desktop->isVirtualKeyDown(platform::os::vk::LWin) ||
               desktop->isVirtualKeyDown(platform::os::vk::RWin);
    // 0 stands for an engine key without a virtual key, and is not passed on to the desktop.
    int virtualKey = virtualKeyOfEngineKey(engineKey);
    return virtualKey != 0 && desktop->isVirtualKeyDown(virtualKey);
}

void getMousePosition(const iPlatformWindow* window, int& x, int& y)
{
    // Set before the early returns, so the caller's variables hold (0, 0) when no position can be
    // had.
    x = 0;
    y = 0;
    platform::os::iDesktop* desktop = currentDesktop();
    if (!desktop)
        return;
    platform::os::WindowId id = window ? window->platformWindowId() : 0;
    int px = 0;
    int py = 0;
    if (!desktop->cursorPosition(id, px, py))
        return;
    if (!window)
    {
        x = px;
        y = py;
        return;
    }
    // With scale 0.5 and offset 10, pixel 100 becomes 100 × 0.5 − 10 = 40, and pixel 10 becomes
    // −5.
    ViewMapping mapping = window->viewMapping();
    // Far outside any screen the ends of the range stand in.
    x = checkedFloatToInt<int>(static_cast<float>(px) * mapping.scaleX - mapping.offsetX);
    y = checkedFloatToInt<int>(static_cast<float>(py) * mapping.scaleY - mapping.offsetY);
}

std::string getClipboardTextBytes(const iPlatformWindow* /*window*/)
{
    platform::os::iDesktop* desktop = currentDesktop();
    std::string text;
    if (!desktop || !desktop->clipboardText(text))
        return std::string();
    // Through UTF-16 like every text that comes from the system: cut at NUL, repaired.
    return toUTF8Bytes(toWide(text));
}

UTF8String getClipboardText(const iPlatformWindow* window)
{
    return UTF8String(getClipboardTextBytes(window));
}

void setClipboardText(const std::string& utf8)
{
    if (platform::os::iDesktop* desktop = currentDesktop())
        desktop->setClipboardText(toUTF8Bytes(toWide(utf8)));
}

int showMessageBox(const std::string& text, const std::string& caption)
{
    // Asked before the wait is opened, so a box held back does not count as a modal wait.
    if (iMessageBoxGate* gate = findService<iMessageBoxGate>(); gate && !gate->admitBox(text, caption))
        return 0;
    // Lives until the function returns, so it covers the installed display as well as the native
    // box.
    ModalWait wait;
    if (iMessageBoxDisplay* display = findService<iMessageBoxDisplay>())
        return display->show(text, caption);
    switch (platform::os::showMessageBox(text, caption, platform::os::MessageBoxButtons::Ok))
    {
    case platform::os::MessageBoxResult::Ok:
        return 0;
    case platform::os::MessageBoxResult::Yes:
        return 2;
    case platform::os::MessageBoxResult::No:
        return 3;
    default:
        return 1;
    }
}

UTF8String getProgramVersion()
{
    return UTF8String(getProgramVersionText());
}

std::string getProgramVersionText()
{
    return fourPartVersion(platform::os::programVersion());
}

std::string fourPartVersion(const std::string& dotted)
{
    std::string result;
    int parts = 0;
    size_t pos = 0;
    while (true)
    {
        size_t dot = dotted.find('.', pos);
        std::string part = dotted.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        // The length limit comes before stoul, so the number always fits; the empty check refuses
        // "", "1..2" and the end of "1.".
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            return std::string();
        unsigned long value = std::stoul(part);
        // A fifth part raises the count to 5 and refuses the whole text.
        if (value > 65535 || ++parts > 4)
            return std::string();
        if (!result.empty())
            result += '.';
        result += std::to_string(value);
        if (dot == std::string::npos)
            break;
        pos = dot + 1;
    }
    // "1.0" leaves the count at 2, so two more zeros are added.
    for (; parts < 4; ++parts)
        result += ".0";
    return result;
}

} // namespace Tovan2
