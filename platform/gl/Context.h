#pragma once
// An OpenGL context over SDL2, in place of a pixel format and a WGL context on a window's device
// context. It either draws into an SDL window made for OpenGL (the game window) or makes a hidden
// window of its own (headless runs: SDL's offscreen driver or a virtual X server). Each step of
// making it reports its own failure, so that callers never take a context they did not get.
#include <cstdint>
#include <string>

struct SDL_Window;

namespace platform::gl
{

enum class ContextError
{
    None,
    // The video system cannot start, or no window of that id exists.
    NoWindow,
    // No pixel format fits the request (or the window was not made for OpenGL).
    NoPixelFormat,
    // The context cannot be created or made current.
    NoContext,
    // The extension loader (GLEW) failed.
    ExtensionLoader,
};

struct PixelFormat
{
    int colorBits = 24;
    // The depth buffer asked for; smaller ones are taken when the display has none this deep.
    int depthBits = 32;
    bool doubleBuffer = true;
};

class Context
{
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // With a window id: a context for that SDL window, which must have been made with OpenGL.
    // With 0: a hidden window of the size of its own. Loads the extensions for the new context,
    // which is current afterwards. A failure leaves nothing behind; errorText says why.
    ContextError create(uint32_t windowId, int width, int height, const PixelFormat& format);
    void destroy();
    bool isCreated() const { return m_context != nullptr; }

    // Makes the context current on the calling thread (nothing when it already is).
    bool makeCurrent();
    bool isCurrent() const;
    void swapBuffers();
    // 1 waits for the display's refresh, 0 presents at once. False where the driver cannot.
    bool setSwapInterval(int interval);
    // The driver lists the extension (the context must be current).
    bool hasExtension(const char* name) const;

    // The size of the window's frame buffer in pixels; 0 × 0 without a context.
    void getDrawableSize(int& width, int& height) const;
    SDL_Window* getWindow() const { return m_window; }
    bool ownsWindow() const { return m_ownWindow; }
    // The depth buffer the pixel format has, in bits.
    int getDepthBits() const { return m_depthBits; }
    // The reason of the last failure, from SDL or GLEW.
    const std::string& errorText() const { return m_error; }
    // The SDL video driver in use ("x11", "offscreen", ...); empty before create.
    const std::string& videoDriver() const { return m_driver; }

private:
    ContextError fail(ContextError error, const std::string& text);
    bool createOwnWindow(int width, int height, const PixelFormat& format);
    ContextError loadExtensions();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_ownWindow = false;
    bool m_videoStarted = false;
    int m_depthBits = 0;
    std::string m_error;
    std::string m_driver;
};

// A short text for the error (for logs; the renderer has its own texts for the player).
const char* contextErrorName(ContextError error);

} // namespace platform::gl
