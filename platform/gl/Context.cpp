/*
 * Builds an OpenGL context in steps that depend on each other: video system, window, context, make
 * current, extension loader, depth query. Each failing step goes through fail, which undoes the
 * earlier steps with destroy and keeps the reason. Two flags, m_videoStarted and m_ownWindow,
 * record what this object has to give back, so destroy can run at any stage and more than once.
 * The other methods check m_context first and do nothing useful without it.
 */
#include "platform/gl/Context.h"

#include "platform/gl/GlApi.h"

#include <SDL2/SDL.h>

namespace platform::gl
{

Context::Context() = default;

Context::~Context()
{
    destroy();
}

ContextError Context::create(uint32_t windowId, int width, int height, const PixelFormat& format)
{
    // A second create starts from nothing, so an earlier context or hidden window is not leaked.
    destroy();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(ContextError::NoWindow, std::string("video: ") + SDL_GetError());
    // Set right after the start succeeds, so that a failure in any later step stops the subsystem
    // again exactly once.
    m_videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    m_driver = driver ? driver : "";

    if (windowId != 0)
    {
        // This window is borrowed: m_ownWindow stays false and destroy only forgets the pointer.
        m_window = SDL_GetWindowFromID(windowId);
        if (!m_window)
            return fail(ContextError::NoWindow, "no window of id " + std::to_string(windowId));
        // The pixel format of an SDL window is fixed when it is made.
        if (!(SDL_GetWindowFlags(m_window) & SDL_WINDOW_OPENGL))
            return fail(ContextError::NoPixelFormat, "the window was not made for OpenGL");
    }
    else
    {
        if (width <= 0 || height <= 0)
            return fail(ContextError::NoWindow, "a window needs a size");
        if (!createOwnWindow(width, height, format))
            return fail(ContextError::NoPixelFormat, std::string("pixel format: ") + SDL_GetError());
    }

    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context)
        return fail(ContextError::NoContext, std::string("context: ") + SDL_GetError());
    if (SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) != 0)
        return fail(ContextError::NoContext, std::string("make current: ") + SDL_GetError());
    // GLEW looks up its entry points through the current context, so this has to follow the
    // make-current call.
    const ContextError loaded = loadExtensions();
    if (loaded != ContextError::None)
        return loaded;
    int depth = 0;
    // The depth asked for is only a wish; this reads what the context really got, and a failed
    // query leaves 0.
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth) == 0)
        m_depthBits = depth;
    m_error.clear();
    return ContextError::None;
}

bool Context::createOwnWindow(int width, int height, const PixelFormat& format)
{
    // A request for 24 or 32 bits gives 8 bits a channel, one for 16 gives 5. SDL reads these
    // attributes when it creates the window, so they are set before that.
    const int channelBits = format.colorBits >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
    // A depth size is a minimum here; a pixel-format choice takes the nearest, so step down.
    const int depths[] = {format.depthBits, 24, 16, 0};
    int previous = -1;
    for (int depth : depths)
    {
        // Skips depths above the request and repeats of the last one tried: 32 tries 32, 24, 16,
        // 0, while 16 tries 16 and then 0.
        if (depth > format.depthBits || depth == previous)
            continue;
        previous = depth;
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        m_window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (m_window)
        {
            m_ownWindow = true;
            return true;
        }
    }
    return false;
}

ContextError Context::loadExtensions()
{
    const GLenum result = glewInit();
    if (result == GLEW_OK)
        return ContextError::None;
    // Debian's GLEW also loads GLX's extensions, which a context over EGL (SDL's offscreen
    // driver) has no display for. The OpenGL entry points were loaded before that step.
    if (result == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_1_1)
        return ContextError::None;
    return fail(ContextError::ExtensionLoader,
                std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(result)));
}

void Context::destroy()
{
    if (m_context)
    {
        // Unbinds only this object's context; another one that is current on the thread stays
        // current.
        if (SDL_GL_GetCurrentContext() == m_context)
            SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    // The window goes after the context that draws into it and before the video system that made
    // it.
    if (m_window && m_ownWindow)
        SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_ownWindow = false;
    if (m_videoStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
    }
    m_depthBits = 0;
}

bool Context::makeCurrent()
{
    if (!m_context)
        return false;
    return SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) == 0;
}

bool Context::isCurrent() const
{
    return m_context && SDL_GL_GetCurrentContext() == m_context;
}

void Context::swapBuffers()
{
    if (m_context)
        SDL_GL_SwapWindow(m_window);
}

void Context::getDrawableSize(int& width, int& height) const
{
    // Zeroed first, so the caller gets defined values even without a context.
    width = height = 0;
    if (m_context)
        SDL_GL_GetDrawableSize(m_window, &width, &height);
}

bool Context::setSwapInterval(int interval)
{
    return m_context && SDL_GL_SetSwapInterval(interval) == 0;
}

bool Context::hasExtension(const char* name) const
{
    return m_context && name && glewIsSupported(name);
}

// Callers build the text before the call, because SDL calls made by destroy could replace SDL's
// own error message. The error is handed back so that a caller can return it directly.
ContextError Context::fail(ContextError error, const std::string& text)
{
    std::string reason = text;
    destroy();
    m_error = reason;
    return error;
}

const char* contextErrorName(ContextError error)
{
    switch (error)
    {
    case ContextError::None:
        return "none";
    case ContextError::NoWindow:
        return "no window";
    case ContextError::NoPixelFormat:
        return "no pixel format";
    case ContextError::NoContext:
        return "no context";
    case ContextError::ExtensionLoader:
        return "extension loader failed";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

} // namespace platform::gl
