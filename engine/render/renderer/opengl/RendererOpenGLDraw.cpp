// The OpenGL back end's drawing: blend state, texture stages and uploads, the per-batch vertex
// conversion, and the primitives.
#include "engine/render/graphics/BatchEntry.h"
#include "engine/render/image/ImageDataBufferOpenGL.h"
#include "engine/render/image/ImageDataOpenGL.h"
#include "engine/render/image/IndexBuffer.h"
#include "engine/render/image/VertexBuffer.h"
#include "engine/render/renderer/BlendTable.h"
#include "engine/render/renderer/opengl/BlendOpenGL.h"
#include "engine/render/renderer/opengl/ContextLinkOpenGL.h"
#include "engine/render/renderer/opengl/ImageTargetOpenGL.h"
#include "engine/render/renderer/opengl/RendererOpenGL.h"
#include "platform/gl/GlApi.h"

namespace Tovan2
{

namespace
{

// Line ends on pixel centres are ties for the diamond-exit rule, which the rasteriser breaks by
// its rounding. A sixteenth of a pixel off the centre, every line starts on its first pixel and
// stops before its last, whichever way it runs.
constexpr float LINE_BIAS = 1.0f / 16.0f;

} // namespace

// m_blendEnabledKnown starts false, so the first call reaches the device even when it asks for the
// value m_blendEnabled already holds. After that, only a change does.
void RendererOpenGL::setBlendEnabled(bool enabled)
{
    if (m_blendEnabledKnown && enabled == m_blendEnabled)
        return;
    if (enabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    m_blendEnabled = enabled;
    m_blendEnabledKnown = true;
}

// Blending has to be enabled before this is called: a call made while it is off returns without
// recording the row, so the same index must be given again afterwards. An index with no row in the
// table keeps the previous factors.
void RendererOpenGL::setBlendMode(int index)
{
    // With blending off the factors stay as they are.
    if (!m_blendEnabled)
        return;
    const BlendTableRow* row = findBlendRow(index);
    if (!row || row->index == m_blendRow)
        return;
    const BlendStateOpenGL state = blendStateOf(*row, m_separateBlend);
    // Where the separate entry point is absent, alpha is blended with the colour factors.
    if (state.separateFactors && glBlendFuncSeparate)
        glBlendFuncSeparate(state.source, state.destination, state.alphaSource, state.alphaDestination);
    else
        glBlendFunc(state.source, state.destination);
    if (state.separateEquations)
        glBlendEquationSeparateEXT(state.colorEquation, state.alphaEquation);
    else if (glBlendEquation)
        glBlendEquation(state.colorEquation);
    // Recorded only once the device has been set, so the early return above compares with what was
    // really applied.
    m_blendRow = row->index;
}

void RendererOpenGL::setTextureStage(eTextureStage stage)
{
    switch (stage)
    {
    // With the rectangle target off, fragments take the interpolated vertex colour alone.
    case TEXTURE_STAGE_DIFFUSE:
        glDisable(GL_TEXTURE_RECTANGLE_ARB);
        break;
    case TEXTURE_STAGE_MODULATE:
        glEnable(GL_TEXTURE_RECTANGLE_ARB);
        // The mode is set each time because the alpha mask stage leaves it at GL_COMBINE. The
        // combiner settings made there have no effect under GL_MODULATE and need no undoing.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        break;
    case TEXTURE_STAGE_ALPHA_MASK:
        // Colour from the vertices alone; alpha the texture's times the vertex's.
        glEnable(GL_TEXTURE_RECTANGLE_ARB);
        // The combiner settings below count only in this mode. A red texel of alpha 128 under a
        // white vertex of alpha 128 gives white with alpha of about 64: the texel's red is
        // ignored.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
        break;
    }
}

void RendererOpenGL::setTexture(const std::shared_ptr<ImageData>& imageData)
{
    // A lost image is revalidated before the base class makes it current, since drawPrimitive
    // later takes its pixels from the current texture.
    if (imageData && imageData->isLost())
        imageData->revalidate();
    Renderer::setTexture(imageData);
}

void RendererOpenGL::clear(const Color& color, int flags)
{
    GLbitfield mask = 0;
    if (flags & CLEAR_COLOR)
        mask |= GL_COLOR_BUFFER_BIT;
    if ((flags & CLEAR_DEPTH) && hasZBuffer())
        mask |= GL_DEPTH_BUFFER_BIT;
    // A frame whose draws are dropped must not be cleared either. An empty mask also covers a
    // depth-only request when there is no depth buffer.
    if (mask == 0 || !m_initialised || m_dropDraws)
        return;
    glClearColor(color.red, color.green, color.blue, color.alpha);
    glClear(mask);
}

// Fills the part of the client array that drawPrimitive later reads for this batch. Line batches
// are left out because drawLines reads the vertex buffer directly.
void RendererOpenGL::prepareBatch(const BatchEntry& batch)
{
    if (!m_clientVertices || batch.kind != BatchEntry::KIND_TRIANGLES || !batch.vertexBuffer ||
        batch.vertexBuffer != getVertexBuffer())
        return;
    // The sum is widened because two large ints could overflow and slip under the capacity. A
    // range that ends exactly at m_clientCapacity is accepted.
    if (batch.firstVertex < 0 || batch.vertexCount <= 0 ||
        static_cast<long long>(batch.firstVertex) + batch.vertexCount > m_clientCapacity)
        return;
    const BufferVertex* vertices = batch.vertexBuffer->vertices();
    if (!vertices)
        return;
    // Sizes left at 0 tell convertVertices that there is no texture, and it then writes zero
    // coordinates.
    int textureWidth = 0, textureHeight = 0;
    bool flipV = false;
    if (const ImageData* texture = batch.texture.get())
    {
        textureWidth = texture->getTextureWidth();
        textureHeight = texture->getTextureHeight();
        // Managed textures are never flipped here, which also spares them the cast for each batch.
        if (!texture->isManagedTexture())
        {
            if (const auto* target = dynamic_cast<const ImageDataBufferOpenGL*>(texture))
                flipV = target->isTextureFlipped();
        }
    }
    // Source and destination use the same offset, so vertex numbers mean the same in both arrays:
    // a batch with firstVertex 40 and 4 vertices fills entries 40 to 43.
    convertVertices(vertices + batch.firstVertex, batch.vertexCount,
                    m_clientVertices.get() + batch.firstVertex, textureWidth, textureHeight, flipV);
}

// Draws one batch from the vertices prepareBatch converted. It counts a draw call only when a
// primitive was issued, so each early return leaves the counter alone.
void RendererOpenGL::drawPrimitive(ePrimitive primitive, const BatchEntry& batch)
{
    if (!m_initialised || m_dropDraws)
        return;
    if (primitive == PRIMITIVE_LINES || primitive == PRIMITIVE_LINE_STRIP)
    {
        drawLines(primitive, batch);
        return;
    }
    if (!m_clientVertices || batch.vertexBuffer != getVertexBuffer() ||
        static_cast<long long>(batch.firstVertex) + batch.vertexCount > m_clientCapacity)
        return;
    // prepareTexture leaves the texture bound for the draw below. If it fails, the batch is
    // dropped rather than drawn with whatever was bound before. With no current texture the
    // binding is left as it is.
    if (const std::shared_ptr<ImageData>& texture = getCurrentTexture())
    {
        auto* image = dynamic_cast<ImageDataOpenGL*>(texture.get());
        if (!image || !prepareTexture(*image))
            return;
    }
    switch (primitive)
    {
    case PRIMITIVE_INDEXED_TRIANGLES:
    {
        IndexBuffer* indexBuffer = getIndexBuffer();
        if (!indexBuffer || batch.indexBuffer != indexBuffer)
            return;
        // The lock lasts to the end of this case, so the indices stay readable while the draw call
        // takes them from memory.
        ScopedLock lock(*indexBuffer, Lockable::LOCK_READ);
        const uint16_t* indices = lock.locked() ? indexBuffer->indices() : nullptr;
        if (!indices)
            return;
        // The range bounds are inclusive, hence the minus one: firstVertex 40 with 4 vertices
        // gives 40 to 43. Index values count from the start of the client array, not from
        // firstVertex.
        glDrawRangeElements(GL_TRIANGLES, GLuint(batch.firstVertex),
                            GLuint(batch.firstVertex + batch.vertexCount - 1), batch.indexCount,
                            GL_UNSIGNED_SHORT, indices + batch.firstIndex);
        break;
    }
    case PRIMITIVE_TRIANGLE_STRIP:
        glDrawArrays(GL_TRIANGLE_STRIP, batch.firstVertex, batch.vertexCount);
        break;
    case PRIMITIVE_TRIANGLE_FAN:
        glDrawArrays(GL_TRIANGLE_FAN, batch.firstVertex, batch.vertexCount);
        break;
    default:
        return;
    }
    ++m_drawCalls;
}

// Sends lines vertex by vertex from the engine's buffer, without the client array. All checks come
// before glBegin, so no return can leave a primitive open.
void RendererOpenGL::drawLines(ePrimitive primitive, const BatchEntry& batch)
{
    VertexBuffer* vertexBuffer = getVertexBuffer();
    if (!vertexBuffer || batch.vertexBuffer != vertexBuffer)
        return;
    ScopedLock lock(*vertexBuffer, Lockable::LOCK_READ);
    const BufferVertex* vertices = lock.locked() ? vertexBuffer->vertices() : nullptr;
    if (!vertices)
        return;
    glBegin(primitive == PRIMITIVE_LINES ? GL_LINES : GL_LINE_STRIP);
    for (int i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; ++i)
    {
        const BufferVertex& vertex = vertices[i];
        // The colour word holds alpha in its top byte, then red, green and blue, and each cast
        // keeps the low eight bits: 0x80FF4020 gives red 255, green 64, blue 32, alpha 128.
        glColor4ub(GLubyte(vertex.color >> 16), GLubyte(vertex.color >> 8), GLubyte(vertex.color),
                   GLubyte(vertex.color >> 24));
        // A vertex at 10.5, 4.5 is sent as 10.5625, 4.5625.
        glVertex2f(vertex.x + LINE_BIAS, vertex.y + LINE_BIAS);
    }
    glEnd();
    ++m_drawCalls;
}

bool RendererOpenGL::prepareTexture(ImageDataOpenGL& image)
{
    uint8_t* pixels = image.pixels();
    if (!pixels)
        return false;
    // This must precede any use of the name, as the same number could belong to another texture in
    // the current context. Clearing it leads into the creation branch below.
    if (image.getTextureName() && !m_link->owns(image.getTextureName()))
    {
        // Made by a context that is gone: this one makes its own.
        image.setTextureName(nullptr);
    }
    // Unpack settings are shared context state, so they are set before each upload. Rows are read
    // as textureWidth pixels of four bytes with no gap between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!image.getTextureName())
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0)
            return false;
        image.setTextureName(m_link->adoptTextureName(name));
        bindTexture(name);
        // A new texture is uploaded whether or not the image is marked changed. This format and
        // type read each pixel as a 32-bit word with alpha in the top byte, on either byte order.
        glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, image.getTextureWidth(), image.getTextureHeight(),
                     0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    }
    else
    {
        bindTexture(*image.getTextureName());
        // The bind comes before this test because the caller draws with the texture even when
        // nothing needs uploading.
        if (!image.isChanged())
            return true;
        // Replaces the whole contents within the storage made at creation, so the texture size
        // must still be the one used then.
        glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, image.getTextureWidth(), image.getTextureHeight(),
                        GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    }
    image.setChanged(false);
    ++m_textureUploads;
    if (!image.isManagedTexture())
    {
        // Texture and pixels agree again.
        if (auto* target = dynamic_cast<ImageTargetOpenGL*>(&image))
            target->setPixelsStale(false);
    }
    return true;
}

void RendererOpenGL::bindTexture(unsigned int name)
{
    // Skipping is right only while m_boundTexture matches the device, so a bind of the rectangle
    // target made elsewhere must update it too.
    if (name == m_boundTexture)
        return;
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, name);
    m_boundTexture = name;
}

} // namespace Tovan2
