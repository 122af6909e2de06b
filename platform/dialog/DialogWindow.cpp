/*
 * Wraps one SDL window with its software renderer and textures, and turns SDL's events into
 * DialogEvent. create() has to come first, since pictures and the font become textures of its
 * renderer; a frame is then clear(), the drawing calls and present(). waitEvent() takes one event
 * at a time on the owning thread, while wake() pushes an event from another thread to end that
 * wait. The pending flag and the wake event type belong to the whole process, not to one window.
 */
#include "platform/dialog/DialogWindow.h"

#include <SDL.h>

#include <atomic>

namespace platform::dialog
{

namespace
{

// The event type of wake(); registered once, shared by every window of the process.
Uint32 wakeEventType()
{
    // A function's static is set up exactly once, even when two threads get here together, so both
    // see the same type.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// At most one wake event waits in the queue: a worker reporting every entry of a large archive
// would otherwise fill SDL's queue and push out the person's own events.
std::atomic<bool> wakePending{false};

SDL_Texture* makeTexture(SDL_Renderer* renderer, const RgbaImage& image)
{
    if (!renderer || !image.hasAllPixels())
        return nullptr;
    // On a little-endian machine this format is the bytes R, G, B, A in memory, four to a pixel,
    // hence the row length of width * 4 below.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture)
        return nullptr;
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

DialogEvent::KeyName keyName(SDL_Keycode key)
{
    switch (key)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return DialogEvent::KeyName::Return;
    case SDLK_ESCAPE:
        return DialogEvent::KeyName::Escape;
    case SDLK_TAB:
        return DialogEvent::KeyName::Tab;
    case SDLK_SPACE:
        return DialogEvent::KeyName::Space;
    default:
        return DialogEvent::KeyName::Other;
    }
}

} // namespace

DialogWindow::~DialogWindow()
{
    destroy();
}

bool DialogWindow::create(const std::string& title, int width, int height, std::string& error)
{
    // Starting over also drops the textures: old image handles no longer count, and the font needs
    // setFont() again, although font() still returns it for measuring.
    destroy();
    if (!m_videoStarted)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            error = std::string("no display for the window: ") + SDL_GetError();
            return false;
        }
        // Set at once, so that when a later step fails, the next create() or the destructor still
        // gives the subsystems back.
        m_videoStarted = true;
        wakeEventType();
    }
    // Pictures are stretched pixel for pixel, the same on every machine.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_SHOWN);
    if (!m_window)
    {
        error = std::string("the window cannot be made: ") + SDL_GetError();
        return false;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer)
    {
        error = std::string("the window cannot be drawn: ") + SDL_GetError();
        destroy();
        return false;
    }
    // Lets filled boxes with an alpha below 255 mix with what lies under them, as the message
    // box's shade does.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_width = width;
    m_height = height;
    return true;
}

void DialogWindow::destroy()
{
    // Textures go before the renderer and the renderer before the window. SDL frees a renderer's
    // textures along with it, so the other order would free them twice.
    for (SDL_Texture* texture : m_textures)
        if (texture)
            SDL_DestroyTexture(texture);
    m_textures.clear();
    if (m_fontTexture)
        SDL_DestroyTexture(m_fontTexture);
    m_fontTexture = nullptr;
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (m_videoStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // The queue may have gone with its wake event: the next wake must push one again.
        wakePending.store(false);
    }
    m_videoStarted = false;
}

ImageHandle DialogWindow::addImage(const RgbaImage& image)
{
    SDL_Texture* texture = makeTexture(m_renderer, image);
    if (!texture)
        return -1;
    // The handle is the index, and no texture is taken out singly, so handles hold until
    // destroy().
    m_textures.push_back(texture);
    return static_cast<ImageHandle>(m_textures.size() - 1);
}

void DialogWindow::setIcon(const RgbaImage& image)
{
    if (!m_window || !image.hasAllPixels())
        return;
    // The surface borrows the image's pixels instead of copying them. SDL keeps its own copy of
    // the icon, so the surface can be freed right after.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface)
        return;
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
}

void DialogWindow::setFont(const GlyphFont& font)
{
    m_font = font;
    if (m_fontTexture)
        SDL_DestroyTexture(m_fontTexture);
    // The mask's grey level is the glyphs' alpha; the colour comes with each text.
    RgbaImage white = font.mask();
    for (size_t i = 0; i + 3 < white.pixels.size(); i += 4)
    {
        // Alpha takes the grey level before the colour is overwritten: grey 128 becomes 255, 255,
        // 255, 128.
        white.pixels[i + 3] = white.pixels[i];
        white.pixels[i] = white.pixels[i + 1] = white.pixels[i + 2] = 255;
    }
    // Null when there is no renderer or the mask lacks pixels; drawText() then draws nothing.
    m_fontTexture = makeTexture(m_renderer, white);
}

void DialogWindow::clear(DialogColor color)
{
    if (!m_renderer)
        return;
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(m_renderer);
}

void DialogWindow::drawImage(ImageHandle image, const DialogRect& to)
{
    if (!m_renderer || image < 0 || static_cast<size_t>(image) >= m_textures.size() || to.width <= 0 ||
        to.height <= 0)
        return;
    const SDL_Rect target{to.x, to.y, to.width, to.height};
    SDL_RenderCopy(m_renderer, m_textures[static_cast<size_t>(image)], nullptr, &target);
}

void DialogWindow::fillRect(const DialogRect& rect, DialogColor color)
{
    if (!m_renderer)
        return;
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderFillRect(m_renderer, &target);
}

void DialogWindow::frameRect(const DialogRect& rect, DialogColor color)
{
    if (!m_renderer)
        return;
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderDrawRect(m_renderer, &target);
}

void DialogWindow::drawText(int x, int y, const std::string& utf8, DialogColor color)
{
    if (!m_renderer || !m_fontTexture)
        return;
    // SDL multiplies the texture by this colour, which is why setFont() makes the glyphs white:
    // they take the colour unchanged.
    SDL_SetTextureColorMod(m_fontTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(m_fontTexture, color.a);
    for (const PlacedGlyph& placed : m_font.layoutLine(utf8))
    {
        // The glyph pointers lead into m_font, which must not change during the loop.
        const Glyph& glyph = *placed.glyph;
        const SDL_Rect source{glyph.sourceX, glyph.sourceY, glyph.width, glyph.height};
        const SDL_Rect target{x + placed.x, y + placed.y, glyph.width, glyph.height};
        SDL_RenderCopy(m_renderer, m_fontTexture, &source, &target);
    }
}

void DialogWindow::present()
{
    if (m_renderer)
        SDL_RenderPresent(m_renderer);
}

bool DialogWindow::waitEvent(DialogEvent& event, int timeoutMs)
{
    // An event of no interest still returns true, with kind None, so true alone does not mean
    // there is something to act on.
    event = DialogEvent();
    SDL_Event sdl;
    const int got = timeoutMs > 0 ? SDL_WaitEventTimeout(&sdl, timeoutMs) : SDL_PollEvent(&sdl);
    if (!got)
        return false;
    switch (sdl.type)
    {
    case SDL_QUIT:
        event.kind = DialogEvent::Kind::Close;
        break;
    case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_CLOSE)
            event.kind = DialogEvent::Kind::Close;
        else if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED || sdl.window.event == SDL_WINDOWEVENT_SHOWN)
            event.kind = DialogEvent::Kind::Wake;
        break;
    case SDL_MOUSEMOTION:
        event.kind = DialogEvent::Kind::MouseMove;
        event.x = sdl.motion.x;
        event.y = sdl.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (sdl.button.button != SDL_BUTTON_LEFT)
            break;
        event.kind =
            sdl.type == SDL_MOUSEBUTTONDOWN ? DialogEvent::Kind::MouseDown : DialogEvent::Kind::MouseUp;
        event.x = sdl.button.x;
        event.y = sdl.button.y;
        break;
    case SDL_KEYDOWN:
        // A held key answers once: its repeats would press the button of a box not yet seen.
        if (sdl.key.repeat)
            break;
        event.key = keyName(sdl.key.keysym.sym);
        if (event.key != DialogEvent::KeyName::Other)
            event.kind = DialogEvent::Kind::Key;
        break;
    default:
        // The type is known only at run time, so it cannot be a case label.
        if (sdl.type == wakeEventType())
        {
            // Cleared before the owner looks at the worker, so a later report wakes it again.
            wakePending.store(false);
            event.kind = DialogEvent::Kind::Wake;
        }
        break;
    }
    return true;
}

void DialogWindow::raise()
{
    if (!m_window)
        return;
    // Restored first, since a minimised window has to be back on the screen before it can come to
    // the front.
    SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void DialogWindow::wake()
{
    // exchange() sets the flag and returns its old value in one step, so of several threads
    // calling together only one pushes the event.
    if (wakePending.exchange(true))
        return;
    SDL_Event event{};
    event.type = wakeEventType();
    // A push that fails clears the flag; left set, it would keep later calls from pushing.
    if (SDL_PushEvent(&event) != 1)
        wakePending.store(false);
}

} // namespace platform::dialog
