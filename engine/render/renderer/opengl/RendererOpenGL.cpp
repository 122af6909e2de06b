/*
 * Owns the OpenGL context and sets up frames on it. init() creates and checks the context, opens
 * the link through which image data hands back dropped objects, and builds the buffers.
 * beginScene() deletes those objects, then sets arrays, viewport and projection for either the
 * window or an image; endScene() blackens what lies around a letterboxed view. beginImageDraw()
 * and endImageDraw() bracket a frame that goes into an image's texture. m_boundTexture and
 * m_boundFramebuffer mirror the device's bindings and have to follow them through binds and
 * deletions.
 */
#include "engine/render/renderer/opengl/RendererOpenGL.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageDataOpenGL.h"
#include "engine/render/image/IndexBufferOpenGL.h"
#include "engine/render/image/VertexBufferOpenGL.h"
#include "engine/render/renderer/RenderWindow.h"
#include "engine/render/renderer/opengl/BufferOpenGL.h"
#include "engine/render/renderer/opengl/ContextLinkOpenGL.h"
#include "engine/render/renderer/opengl/ImageTargetOpenGL.h"
#include "platform/gl/Context.h"
#include "platform/gl/GlApi.h"

namespace Tovan2
{

RendererOpenGL::RendererOpenGL(ImageManager* imageManager, iRenderWindow* window)
    : Renderer(imageManager, window), m_context(std::make_unique<platform::gl::Context>()),
      m_link(std::make_shared<ContextLinkOpenGL>())
{
}

RendererOpenGL::~RendererOpenGL()
{
    // Releasing comes first, so that objects it drops are already in the link's queue when
    // deletePendingObjects() empties it.
    releaseResources();
    if (m_context->makeCurrent())
    {
        bindFramebuffer(0);
        deletePendingObjects();
    }
    // Image data that outlives the renderer keeps its names; they went with the context.
    m_link->close();
    // The link is closed by now, so a name dropped from here on is discarded instead of waiting
    // for a context that is gone.
    m_context->destroy();
}

int RendererOpenGL::init()
{
    // A second call leaves the running context, its link and its buffers alone.
    if (m_initialised)
        return ERROR_NONE;
    m_initErrorDetail.clear();
    iRenderWindow* window = getWindow();
    if (!window)
    {
        m_initErrorDetail = "no window";
        return ERROR_NO_WINDOW;
    }
    const int width = window->getViewWidth();
    const int height = window->getViewHeight();
    platform::gl::PixelFormat format;
    format.colorBits = 24;
    format.depthBits = 32;
    format.doubleBuffer = true;
    switch (m_context->create(window->getPlatformWindowId(), width, height, format))
    {
    case platform::gl::ContextError::None:
        break;
    case platform::gl::ContextError::NoWindow:
        return fail(ERROR_NO_WINDOW);
    case platform::gl::ContextError::NoPixelFormat:
        return fail(ERROR_NO_PIXEL_FORMAT);
    case platform::gl::ContextError::NoContext:
        return fail(ERROR_NO_CONTEXT);
    case platform::gl::ContextError::ExtensionLoader:
        return fail(ERROR_EXTENSIONS);
    }
    if (!checkCapabilities())
    {
        // Does not go through fail(), which would replace the detail text checkCapabilities() has
        // just set.
        m_context->destroy();
        return ERROR_OPENGL_VERSION;
    }
    // The driver reports the rectangle-texture extension; textures are then made square.
    m_squareTextures = m_context->hasExtension("GL_EXT_texture_rectangle");
    // Asks for the loaded entry point as well as the extension's name, since calling through a
    // null pointer would crash.
    m_separateBlend = m_context->hasExtension("GL_EXT_blend_equation_separate") && glBlendEquationSeparateEXT;
    // Steers the later frame-buffer calls: the core functions where present, else the EXT ones.
    // With neither, bindFramebuffer() only notes the number and image frames are dropped.
    if (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object)
        m_framebufferApi = FRAMEBUFFER_CORE;
    else if (GLEW_EXT_framebuffer_object)
        m_framebufferApi = FRAMEBUFFER_EXT;
    else
        m_framebufferApi = FRAMEBUFFER_NONE;
    // Makes the thread running init() the one on which the link lets OpenGL be called. The failure
    // paths return before this, so the link does not hold a context they destroyed.
    m_link->open(m_context.get());
    m_context->setSwapInterval(m_verticalSync ? 1 : 0);

    auto backBuffer = std::make_shared<BufferOpenGL>(this, width, height);
    backBuffer->setSelf(backBuffer);
    setBackBuffer(backBuffer);
    setBuffers(std::make_shared<VertexBufferOpenGL>(getVertexCapacity()),
               std::make_shared<IndexBufferOpenGL>(getIndexCapacity()));
    // Taken from the buffer that was made, so the client array matches its length.
    m_clientCapacity = getVertexBuffer()->getCapacity();
    // A failed allocation gives null here instead of an exception; the capacity then drops to 0
    // and beginScene() sets no array pointers.
    m_clientVertices.reset(new (std::nothrow) VertexOpenGL[size_t(m_clientCapacity)]());
    if (!m_clientVertices)
        m_clientCapacity = 0;

    // State remembered from an earlier context means nothing in this one. A fresh context has
    // texture 0 and frame buffer 0 bound, which the zeros below match.
    m_blendEnabledKnown = false;
    m_blendRow = -1;
    m_boundTexture = 0;
    m_boundFramebuffer = 0;
    forgetTextureStage();
    updateProjection();
    m_initialised = true;
    return ERROR_NONE;
}

int RendererOpenGL::fail(int code)
{
    // The text is fetched while the context still stands.
    m_initErrorDetail = m_context->errorText();
    m_context->destroy();
    return code;
}

bool RendererOpenGL::checkCapabilities()
{
    // Packed BGRA pixels need 1.2; every texture is a rectangle texture.
    const bool rectangle = GLEW_ARB_texture_rectangle || GLEW_EXT_texture_rectangle ||
                           GLEW_NV_texture_rectangle || GLEW_VERSION_3_1;
    if (!GLEW_VERSION_1_2 || !rectangle)
    {
        m_initErrorDetail = "OpenGL 1.2 with rectangle textures is needed";
        return false;
    }
    // Starts at 0, so a query that writes nothing fails the test below.
    GLint side = 0;
    glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB, &side);
    if (side < MAX_TEXTURE_SIDE)
    {
        m_initErrorDetail = "rectangle textures of 1024x1024 are needed";
        return false;
    }
    return true;
}

int RendererOpenGL::resetDevice()
{
    // Nothing to bring back, as this back end reports no device loss.
    return ERROR_NONE;
}

void RendererOpenGL::setFixedViewSize(int width, int height)
{
    m_fixedView = true;
    m_fixedWidth = width;
    m_fixedHeight = height;
}

void RendererOpenGL::clearFixedViewSize()
{
    m_fixedView = false;
}

int RendererOpenGL::getViewWidth() const
{
    return m_fixedView ? m_fixedWidth : getWindowViewWidth();
}

int RendererOpenGL::getViewHeight() const
{
    return m_fixedView ? m_fixedHeight : getWindowViewHeight();
}

bool RendererOpenGL::beginScene()
{
    // The context has to be current before the deletions and state calls below, which act on
    // whichever context is current.
    if (!m_initialised || !m_context->makeCurrent())
        return false;
    deletePendingObjects();
    const std::shared_ptr<iRenderTarget>& target = getCurrentRenderTarget();
    // A target other than the back buffer counts as an image; with no target set, the frame takes
    // the window's path.
    m_drawingImage = target && target != getBackBuffer();

    glShadeModel(GL_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Quads are clockwise on the screen. An image is drawn without the mirror, which turns them.
    glFrontFace(m_drawingImage ? GL_CCW : GL_CW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (m_clientVertices)
    {
        // OpenGL keeps these addresses, not copies of the vertices, so the array must stay
        // allocated and in place while draws use it. The stride is one whole vertex, because
        // position, colour and texture coordinates are interleaved.
        const GLsizei stride = sizeof(VertexOpenGL);
        glVertexPointer(2, GL_FLOAT, stride, &m_clientVertices[0].x);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &m_clientVertices[0].red);
        glTexCoordPointer(2, GL_FLOAT, stride, &m_clientVertices[0].u);
    }

    const int width = getViewWidth();
    const int height = getViewHeight();
    if (m_drawingImage)
    {
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is 0 and top is the height, so nothing is mirrored: a point at y = 0 is moved to
        // 0.5 by the step below, the centre of the texture's first row.
        gluOrtho2D(0.0, double(width), 0.0, double(height));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The half-pixel step puts the drawing context's pixel centres on OpenGL's. An image keeps
        // row 0 at its texture's first row.
        glTranslatef(0.5f, 0.5f, 0.0f);
    }
    else
    {
        // Must run before the projection is built, which uses the letterbox and drawable size it
        // stores.
        updateLetterbox(width, height);
        // The whole window shows game units from -offset on, scale of them per window pixel.
        const float shownWidth = m_letterbox.scaleX * float(m_drawableWidth);
        // A scale of 0.5 over 1200 window pixels, for example, shows 600 game units.
        const float shownHeight = m_letterbox.scaleY * float(m_drawableHeight);
        glViewport(0, 0, m_drawableWidth, m_drawableHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0.0, double(shownWidth), 0.0, double(shownHeight));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // y grows downwards from the top-left corner, with the half-pixel step.
        glScalef(1.0f, -1.0f, 1.0f);
        // OpenGL applies this to a vertex before the flip above. With scale 1, offset 0 and a
        // window 600 high, y = 0 becomes 0.5 - 600 = -599.5 and the flip makes it 599.5, half a
        // pixel below the top edge.
        glTranslatef(0.5f * m_letterbox.scaleX + m_letterbox.offsetX,
                     0.5f * m_letterbox.scaleY + m_letterbox.offsetY - shownHeight, 0.0f);
    }
    // The flags ask for depth alone, so a frame into an image goes on from what the image already
    // shows.
    clear(Color(0.0f, 0.0f, 0.0f, 1.0f), CLEAR_DEPTH);
    return true;
}

void RendererOpenGL::updateLetterbox(int viewWidth, int viewHeight)
{
    int width = 0;
    int height = 0;
    m_context->getDrawableSize(width, height);
    // A full-screen window larger than the game's view: the view is letterboxed in it, as the
    // Direct3D back end does. A fixed view size (a test's) draws 1:1 from the corner.
    LetterboxD3D box;
    // A drawable size of zero or less takes the same path as a fixed view, since there is no area
    // to fit the view into.
    if (m_fixedView || width <= 0 || height <= 0)
    {
        width = viewWidth;
        height = viewHeight;
    }
    else
    {
        box = LetterboxD3D::compute(width, height, viewWidth, viewHeight);
    }
    m_drawableWidth = width;
    m_drawableHeight = height;
    const bool changed = box.offsetX != m_letterbox.offsetX || box.offsetY != m_letterbox.offsetY ||
                         box.scaleX != m_letterbox.scaleX || box.scaleY != m_letterbox.scaleY;
    m_letterbox = box;
    // m_mappingSent gets the first mapping out even when it equals the initial one; after that the
    // window hears of changes only. Without a window the flag stays down.
    if ((changed || !m_mappingSent) && getWindow())
    {
        getWindow()->setViewMapping(box.offsetX, box.offsetY, box.scaleX, box.scaleY);
        m_mappingSent = true;
    }
}

bool RendererOpenGL::endScene()
{
    if (!m_initialised)
        return false;
    if (!m_drawingImage)
    {
        // Whatever the frame drew outside the view is covered by the black bars.
        LetterboxBar bars[4];
        // Works from the letterbox and size beginScene() stored, so the bars fit the projection
        // the frame was drawn with.
        const int count = computeLetterboxBars(m_letterbox, m_drawableWidth, m_drawableHeight, bars);
        if (count > 0)
        {
            // glClear ignores the viewport but obeys the scissor box, which confines it to one
            // bar. Left enabled, the scissor would also clip the next frame.
            glEnable(GL_SCISSOR_TEST);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            // A bar from top 0 to bottom 60 in a window 600 high starts at row 600 - 60 = 540 from
            // the bottom and is 60 rows high.
            for (int i = 0; i < count; ++i)
            {
                // OpenGL counts rows from the bottom.
                glScissor(bars[i].left, m_drawableHeight - bars[i].bottom, bars[i].right - bars[i].left,
                          bars[i].bottom - bars[i].top);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
        }
    }
    return true;
}

void RendererOpenGL::present()
{
    if (m_initialised)
        m_context->swapBuffers();
}

bool RendererOpenGL::isDeviceLost()
{
    return false;
}

bool RendererOpenGL::checkDeviceLost()
{
    return false;
}

void RendererOpenGL::setDeviceLost() {}

void RendererOpenGL::setRenderTarget(const std::shared_ptr<iRenderTarget>& target)
{
    // Setting the target already in place does nothing, so the base class sees only real changes.
    if (target != getCurrentRenderTarget())
        Renderer::setRenderTarget(target);
}

void RendererOpenGL::updateProjection()
{
    clearFixedViewSize();
}

void RendererOpenGL::releaseResources()
{
    Renderer::releaseResources();
    // The array and its capacity go together: a capacity left behind would promise vertices that
    // no longer exist.
    m_clientVertices.reset();
    m_clientCapacity = 0;
}

bool RendererOpenGL::readBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height)
{
    // Emptied ahead of the early returns, so a failed call leaves no old pixels with the caller.
    width = height = 0;
    pixels.clear();
    if (!m_initialised || !m_context->makeCurrent())
        return false;
    m_context->getDrawableSize(width, height);
    if (width <= 0 || height <= 0)
        return false;
    // An image's frame buffer may be bound at this point, so it is bound again after the read.
    const unsigned int previous = m_boundFramebuffer;
    bindFramebuffer(0);
    std::vector<uint32_t>& rows = m_readRows;
    rows.resize(size_t(width) * size_t(height));
    // Reads the frame drawn but not yet presented. A swap leaves the back buffer's contents
    // undefined, so a frame has to be read before its present().
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    bindFramebuffer(previous);
    // The frame buffer gives the bottom row first.
    pixels.resize(rows.size());
    // With height 3, result row 0 comes from row 2 as read, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + ptrdiff_t(height - 1 - y) * width, width,
                    pixels.begin() + ptrdiff_t(y) * width);
    return glGetError() == GL_NO_ERROR;
}

std::shared_ptr<ImageData> RendererOpenGL::makeImageData(const std::string& name, int width, int height,
                                                         int textureWidth, int textureHeight)
{
    // No device call: the resource loader thread gets here too. The texture is made at first use.
    auto imageData = std::make_shared<ImageDataOpenGL>(name, width, height, textureWidth, textureHeight);
    if (!imageData->hasPixels())
        return nullptr;
    return imageData;
}

std::shared_ptr<ImageData> RendererOpenGL::makeRenderTarget(const std::string& name, int width, int height,
                                                            int textureWidth, int textureHeight, bool alpha)
{
    // The target shares ownership of the link, so its destructor can still call it after the
    // renderer is gone.
    auto imageData = std::make_shared<ImageTargetOpenGL>(this, m_link, name, width, height, textureWidth,
                                                         textureHeight, alpha);
    if (!imageData->hasPixels())
        return nullptr;
    imageData->setSelf(imageData);
    return imageData;
}

void RendererOpenGL::deletePendingObjects()
{
    // Kept from frame to frame: nothing is allocated once they have grown.
    std::vector<unsigned int>& textures = m_pendingTextures;
    std::vector<unsigned int>& framebuffers = m_pendingFramebuffers;
    // takePending() appends, so without these clears the last frame's names would be deleted
    // again, perhaps after OpenGL had given the numbers to new objects.
    textures.clear();
    framebuffers.clear();
    m_link->takePending(textures, framebuffers);
    // Deleting a bound texture makes OpenGL fall back to 0, and its number may be given out again.
    // A stale m_boundTexture could make the new texture look bound already.
    for (unsigned int name : textures)
    {
        if (name == m_boundTexture)
            m_boundTexture = 0;
    }
    if (!textures.empty())
        glDeleteTextures(GLsizei(textures.size()), textures.data());
    if (framebuffers.empty())
        return;
    for (unsigned int name : framebuffers)
    {
        // Leaves the frame buffer through the tracking bind, so that the device and
        // m_boundFramebuffer still agree after the deletion.
        if (name == m_boundFramebuffer)
            bindFramebuffer(0);
    }
    if (m_framebufferApi == FRAMEBUFFER_CORE)
        glDeleteFramebuffers(GLsizei(framebuffers.size()), framebuffers.data());
    else if (m_framebufferApi == FRAMEBUFFER_EXT)
        glDeleteFramebuffersEXT(GLsizei(framebuffers.size()), framebuffers.data());
}

void RendererOpenGL::bindFramebuffer(unsigned int framebuffer)
{
    // Binds without comparing against the noted number; a caller that wants to save the call
    // compares first, as bindWindowFramebuffer() does.
    if (m_framebufferApi == FRAMEBUFFER_CORE)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    else if (m_framebufferApi == FRAMEBUFFER_EXT)
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    m_boundFramebuffer = framebuffer;
}

void RendererOpenGL::bindWindowFramebuffer()
{
    if (m_initialised && m_boundFramebuffer != 0)
        bindFramebuffer(0);
}

// Gets an image ready for a frame: save the viewport, bring the texture up to date, unbind it,
// bind the frame-buffer object, and attach the texture if it is not attached yet. When a step
// fails, m_dropDraws is set, and endImageDraw() then leaves the image's flags alone.
void RendererOpenGL::beginImageDraw(ImageTargetOpenGL& target)
{
    m_dropDraws = false;
    if (!m_initialised || m_framebufferApi == FRAMEBUFFER_NONE)
    {
        m_dropDraws = true;
        return;
    }
    // Saved ahead of the texture and attachment steps, because endImageDraw() restores it even
    // when one of them fails.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    ImageDataBufferOpenGL::Viewport saved;
    saved.x = viewport[0];
    saved.y = viewport[1];
    saved.width = viewport[2];
    saved.height = viewport[3];
    target.setSavedViewport(saved);

    // The frame starts from the image as it stands: the pixels when the CPU changed them since.
    if (!prepareTexture(target))
    {
        m_dropDraws = true;
        return;
    }
    // The texture must not stay bound for sampling while it is drawn into.
    bindTexture(0);
    const unsigned int texture = *target.getTextureName();
    // Made at the first frame, since the image's constructor may run on a thread where OpenGL
    // cannot be called. Noting 0 as the attached texture forces the attachment below.
    if (target.getFramebuffer() == 0)
    {
        GLuint framebuffer = 0;
        if (m_framebufferApi == FRAMEBUFFER_CORE)
            glGenFramebuffers(1, &framebuffer);
        else
            glGenFramebuffersEXT(1, &framebuffer);
        target.setFramebuffer(framebuffer);
        target.setAttachedTexture(0);
    }
    bindFramebuffer(target.getFramebuffer());
    // The attachment stays with the frame-buffer object, so it is redone only when the texture's
    // name differs, for example 7 attached and 9 now.
    if (target.getAttachedTexture() != texture)
    {
        GLenum status;
        if (m_framebufferApi == FRAMEBUFFER_CORE)
        {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE_ARB, texture,
                                   0);
            status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        }
        else
        {
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                      texture, 0);
            status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        }
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            // Nothing may land in the window instead.
            bindFramebuffer(0);
            m_dropDraws = true;
            return;
        }
        // Noted only after the completeness check, so a new texture that failed it is attached
        // again at the next frame.
        target.setAttachedTexture(texture);
    }
    // The frame buffer has the texture's size, which can exceed the image's.
    glViewport(0, 0, target.getTextureWidth(), target.getTextureHeight());
}

void RendererOpenGL::endImageDraw(ImageTargetOpenGL& target)
{
    if (!m_initialised)
        return;
    // A dropped frame put nothing new into the texture, so both flags stay. After a drawn one, a
    // changed flag left up would let the older pixels be uploaded over the frame.
    if (!m_dropDraws)
    {
        // The texture is now ahead of the pixels; a lock reads it back.
        target.setChanged(false);
        target.setPixelsStale(true);
    }
    // Lowered here so that a failed image frame does not carry the mark over to the draws that
    // follow it.
    m_dropDraws = false;
    bindFramebuffer(0);
    const ImageDataBufferOpenGL::Viewport& saved = target.getSavedViewport();
    glViewport(saved.x, saved.y, saved.width, saved.height);
}

} // namespace Tovan2
