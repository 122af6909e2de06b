#pragma once
// The game window over the platform window (SDL2): it creates and re-creates the system window,
// turns the window system's events into the engine's messages (mouse and keyboard through the
// input translators, window state, close requests and file drops) and shows the chosen cursor.
// It also owns the desktop services (key state, pointer, clipboard) over the same window system.
//
// The window system has no session notifications here, and no title-bar clicks or power events
// reach SDL: messages 520 to 523, 1538 and the power-state minimising never occur.
#include "engine/app/window/GameWindow.h"
#include "engine/core/containers/ROVodiru.h"
#include "platform/window/SdlDesktop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEvent.h"

#include <string>

namespace Tovan2
{

class GameWindowSdl : public GameWindow
{
public:
    // The screen size is taken now; no system window exists yet. The game id names the window.
    GameWindowSdl(MessageSender* sender, const std::string& gameId);
    ~GameWindowSdl() override;

    // The "gamewindow" command's steps: the title and view size, centred on the screen, created
    // windowed and shown. False when no system window could be made (the object stays usable).
    bool open(const std::string& title, int width, int height);

    // Handles one event of the window system. Events of other windows are ignored.
    void handleEvent(const platform::window::Event& event);

    void destroyWindow() override;
    void show() override;
    void setMinimized(bool minimized) override;
    void setTitle(const std::string& title) override;
    Rectangle_t<int> clientRect() const override;
    void acceptFiles(bool accept) override;
    void applyFullscreen(bool fullscreen) override { setFullscreen(fullscreen); }
    bool isFullscreenRefused() const override { return m_window.isFullScreenRefused(); }
    bool create() override;
    void requireOpenGl() override;
    void moveToFrame() override;
    Rectangle_t<int> frameRect() const override;
    bool dispatchNextMessage() override;
    platform::os::WindowId platformWindowId() const override { return m_window.id(); }
    bool getDrawableSize(int& width, int& height) const override
    {
        return m_window.drawableSize(width, height);
    }

    platform::os::iDesktop* getDesktop() override { return &m_desktop; }
    const platform::window::Window& getPlatformWindow() const { return m_window; }
    bool isAcceptingFiles() const { return m_acceptFiles; }

protected:
    void showSystemCursor(int32_t shape) override;

private:
    // The input translators; each answers whether it took the event.
    bool translateMouse(const platform::window::Event& event);
    bool translateKeyboard(const platform::window::Event& event);
    void sendKey(int32_t id, const platform::window::Event& event);
    void sendCharacters(const std::string& utf8);

    void onCloseRequest();
    void onFocus(bool gained);
    void onDrop(const platform::window::Event& event);
    void sendDrop();

    platform::window::Window m_window;
    // The events read and the keys and buttons they leave held, which the desktop reports.
    platform::window::EventReader m_events;
    platform::window::SdlDesktop m_desktop{m_events};
    std::string m_gameId;
    bool m_tracking = false; // a mouse move was seen since the mouse last left
    // The Escape held down gave the full-screen window back: its repeats and release are spent too.
    bool m_escapeSpent = false;
    bool m_acceptFiles = false;
    bool m_dropOpen = false;
    ROVodiru<std::string> m_droppedFiles;
};

} // namespace Tovan2
