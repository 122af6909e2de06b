/*
 * Replaces the operating system's desktop and the application window with objects a test can
 * script. A test sets the public fields, runs engine code and reads the same fields back to see
 * what was done. FakeDesktop publishes itself through its own context, while a FakeWindow has to
 * be handed over by the test.
 */
#pragma once
// A desktop with a scripted keyboard, pointer and clipboard, installed for one test's lifetime
// through an engine context of its own.
#include "engine/core/system/PlatformWindow.h"
#include "platform/os/Desktop.h"
#include "tests/support/TestEngineContext.h"

#include <set>
#include <string>

namespace testsupport
{

class FakeDesktop : public platform::os::iDesktop
{
public:
    // The context keeps this object's address, so the fake must stay where it was built. As the
    // last member, the context is destroyed before the fields the desktop answers from.
    FakeDesktop() { context.desktop = this; }

    bool isVirtualKeyDown(int virtualKey) const override { return keysDown.count(virtualKey) != 0; }

    bool cursorPosition(platform::os::WindowId window, int& x, int& y) const override
    {
        // On failure x, y and lastWindow keep their old values.
        if (!pointerKnown)
            return false;
        // Window 0 asks for screen coordinates, any other id for client coordinates.
        x = window ? clientX : screenX;
        y = window ? clientY : screenY;
        lastWindow = window;
        return true;
    }

    bool clipboardText(std::string& utf8) const override
    {
        if (!clipboardReadable)
            return false;
        utf8 = clipboard;
        return true;
    }

    bool setClipboardText(const std::string& utf8) override
    {
        clipboard = utf8;
        return true;
    }

    std::set<int> keysDown;
    bool pointerKnown = true;
    int screenX = 0;
    int screenY = 0;
    int clientX = 0;
    int clientY = 0;
    // Mutable because the const cursorPosition records its caller's window here.
    mutable platform::os::WindowId lastWindow = 0;
    bool clipboardReadable = true;
    std::string clipboard;
    // Publishes this desktop while the fake lives.
    TestEngineContext context;
};

class FakeWindow : public Tovan2::iPlatformWindow
{
public:
    platform::os::WindowId platformWindowId() const override { return id; }
    Tovan2::ViewMapping viewMapping() const override { return mapping; }
    void setFullscreen(bool on) override
    {
        fullscreen = on;
        ++fullscreenCalls;
    }

    platform::os::WindowId id = 7;
    Tovan2::ViewMapping mapping;
    bool fullscreen = true;
    int fullscreenCalls = 0;
};

} // namespace testsupport
