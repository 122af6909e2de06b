/*
 * Runs the frames of a drawing context and keeps the state its draws read. beginFrame locks the
 * renderer's vertex and index buffers when no other frame is open, and starts an empty batch list.
 * Draws then add batches, and endFrame unlocks the buffers, draws the batches into the target and,
 * if frames are still open around this one, locks the buffers again for them. The push methods
 * combine the new entry with the one on top (the root clip region excepted), so readers look only
 * at the top and a pop brings back the parent's state. Pushes and pops must therefore pair up.
 */
#include "engine/render/graphics/Graphics.h"

#include "engine/core/system/Log.h"

#include <algorithm>
#include <cmath>

#include "engine/render/image/ImageData.h"
#include "engine/render/image/IndexBuffer.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/renderer/Renderer.h"

namespace Tovan2
{

namespace
{

template <typename T> void popLast(ROVodiru<T>& stack)
{
    if (stack.size() > 0)
        stack.erase(stack.end() - 1, stack.end());
}

// Takes the latest entry of the context off the list of contexts in a frame.
void eraseLast(ROVodiru<Graphics*>& active, Graphics* context)
{
    // The search runs from the end, where the innermost frame sits, and does nothing when the
    // context is not listed.
    for (int i = active.size() - 1; i >= 0; --i)
    {
        if (active[i] == context)
        {
            active.erase(&active[i], &active[i] + 1);
            return;
        }
    }
}

} // namespace

Graphics::Graphics(Renderer* renderer, std::shared_ptr<iRenderTarget> target)
    : m_target(std::move(target)), m_renderer(renderer)
{
    // Entry 0 is the root clip region. beginFrame writes the frame's rectangle into it and popClip
    // leaves it in place, so getClipTop has an entry to return.
    m_clipStack.pushBack(std::make_shared<FansF>());
    m_batches.reserve(INITIAL_BATCH_ENTRIES);
    for (int i = 0; i < INITIAL_BATCH_ENTRIES; ++i)
        m_batches.pushBack(BatchEntry());
}

Graphics::~Graphics()
{
    if (m_active)
        leaveActiveContexts();
}

// Used when the context goes away in the middle of a frame: its recorded batches are not drawn.
// While other frames remain open the buffers stay locked for them.
void Graphics::leaveActiveContexts()
{
    ROVodiru<Graphics*>& active = m_renderer->getActiveContexts();
    eraseLast(active, this);
    m_active = false;
    // The last frame to go gives the buffers back, or they would stay locked for good.
    if (active.size() == 0 && m_renderer)
    {
        if (VertexBuffer* vertices = m_renderer->getVertexBuffer())
            vertices->unlock();
        if (IndexBuffer* indices = m_renderer->getIndexBuffer())
            indices->unlock();
    }
}

bool Graphics::beginFrame()
{
    // A context cannot nest inside its own frame.
    if (m_active || !m_renderer)
        return false;
    ROVodiru<Graphics*>& active = m_renderer->getActiveContexts();
    // A nested frame finds the buffers locked already and appends behind the outer frames'
    // vertices. Locking with discard here would throw those away.
    if (active.size() == 0)
    {
        const int flags = Lockable::LOCK_WRITE | Lockable::LOCK_DISCARD;
        VertexBuffer* vertices = m_renderer->getVertexBuffer();
        IndexBuffer* indices = m_renderer->getIndexBuffer();
        if (!vertices || !vertices->lock(flags))
        {
            m_renderer->setDeviceLost();
            return false;
        }
        // The vertex buffer is unlocked again and the context is not listed, so the frame counts
        // as never begun and endFrame returns false for it.
        if (!indices || !indices->lock(flags))
        {
            m_renderer->setDeviceLost();
            if (!vertices->unlock())
                m_renderer->setDeviceLost();
            return false;
        }
    }
    // Has to come before the count is set to 0, because it visits only the first m_batchCount
    // entries.
    releaseBatchTextures();
    m_batchCount = 0;
    active.pushBack(this);
    m_active = true;
    m_inFrame = true;

    int width = m_renderer->getWindowViewWidth();
    int height = m_renderer->getWindowViewHeight();
    if (m_target)
    {
        width = std::max(width, m_target->getTargetWidth());
        height = std::max(height, m_target->getTargetHeight());
    }
    // Each side is the larger of the window view and the target: a view of 800 by 600 with a
    // target of 1024 by 512 gives a frame of 1024 by 600.
    m_frameRect = Rectangle_t<float>(0.0f, 0.0f, float(width), float(height));
    Rectangle_t<float> root = m_frameRect;
    root.inflate(ROOT_REGION_MARGIN, ROOT_REGION_MARGIN);
    m_clipStack[0]->setRect(root);
    return true;
}

bool Graphics::endFrame()
{
    m_inFrame = false;
    if (m_droppedDraws > 0)
    {
        logPrintf("Graphics: %d draws dropped this frame: the vertex or index buffer is full\n",
                  m_droppedDraws);
        m_droppedDraws = 0;
    }
    if (!m_active)
    {
        // The frame never began: its buffers were not locked for it.
        releaseBatchTextures();
        m_batchCount = 0;
        return false;
    }
    // Both buffers are unlocked before the scene draws from them, even when outer frames are still
    // filling them; those get their lock back further down.
    VertexBuffer* vertices = m_renderer->getVertexBuffer();
    IndexBuffer* indices = m_renderer->getIndexBuffer();
    if (vertices && !vertices->unlock())
        m_renderer->setDeviceLost();
    if (indices && !indices->unlock())
        m_renderer->setDeviceLost();

    bool drawn = false;
    bool sceneFailed = false;
    // A frame without batches, or with a target that is not ready, is not a failed scene:
    // sceneFailed stays false and the outer frames keep their batches.
    if (m_batchCount > 0 && m_target && m_target->isReady())
    {
        drawn = drawBatchesToTarget();
        sceneFailed = !drawn;
    }
    releaseBatchTextures();
    m_batchCount = 0;

    ROVodiru<Graphics*>& active = m_renderer->getActiveContexts();
    eraseLast(active, this);
    m_active = false;

    if (active.size() > 0)
    {
        // The outer frames' vertices stay, unless the scene failed: then the device dropped them,
        // and the outer frames' batches, which point at them, go too.
        const int flags = sceneFailed ? Lockable::LOCK_WRITE | Lockable::LOCK_DISCARD : Lockable::LOCK_WRITE;
        if (!vertices || !vertices->lock(flags))
            m_renderer->setDeviceLost();
        if (!indices || !indices->lock(flags))
            m_renderer->setDeviceLost();
        if (sceneFailed)
        {
            for (Graphics* outer : active)
            {
                outer->releaseBatchTextures();
                outer->m_batchCount = 0;
            }
        }
    }
    else
    {
        // Done only by the outermost frame. After a nested one it is not needed, since
        // drawBatchesToTarget sets the outer frame's own target before drawing.
        m_renderer->setRenderTarget(m_renderer->getBackBuffer());
    }
    return drawn;
}

// Expects a target that is ready and buffers that are unlocked; both callers see to that first.
// The batch list is left as it is, so the caller must empty it.
bool Graphics::drawBatchesToTarget()
{
    m_renderer->setRenderTarget(m_target);
    if (!m_renderer->beginScene())
        return false;
    m_target->beginDraw();
    flushBatches();
    const bool drawn = m_renderer->endScene();
    if (drawn)
        m_target->endDraw();
    return drawn;
}

bool Graphics::drawAndEmptyBuffers(int vertices, int indices)
{
    // An outer frame's batches point into the same buffers: only the one frame open may empty them.
    ROVodiru<Graphics*>& active = m_renderer->getActiveContexts();
    if (!m_active || active.size() != 1 || active[0] != this || m_batchCount == 0 || !m_target ||
        !m_target->isReady())
        return false;
    VertexBuffer* vertexBuffer = m_renderer->getVertexBuffer();
    IndexBuffer* indexBuffer = m_renderer->getIndexBuffer();
    // A draw larger than the empty buffers would not fit after it either.
    if (!vertexBuffer || !indexBuffer || vertices > vertexBuffer->getCapacity() ||
        indices >= indexBuffer->getCapacity())
        return false;
    if (!vertexBuffer->unlock() || !indexBuffer->unlock())
    {
        m_renderer->setDeviceLost();
        return false;
    }
    // The batches go whether or not the scene succeeded, since the lock with discard below drops
    // the vertices they point at.
    const bool drawn = drawBatchesToTarget();
    releaseBatchTextures();
    m_batchCount = 0;
    const int flags = Lockable::LOCK_WRITE | Lockable::LOCK_DISCARD;
    if (!vertexBuffer->lock(flags) || !indexBuffer->lock(flags))
    {
        m_renderer->setDeviceLost();
        return false;
    }
    return drawn;
}

void Graphics::releaseBatchTextures()
{
    // Entries are reused, but the textures they held must not live on in them.
    for (int i = 0; i < m_batchCount; ++i)
        m_batches[i].texture.reset();
}

// The quad still belongs to the sprite. Clearing m_ownQuad makes a later setRect create a new quad
// instead of writing into the sprite's.
void Graphics::setSprite(const GraphicsSettings& sprite, const std::shared_ptr<Quad>& quad)
{
    GraphicsSettings::copyFrom(sprite);
    m_sourceQuad = quad;
    m_ownQuad = false;
    m_x = sprite.getX();
    m_y = sprite.getY();
}

void Graphics::copyFrom(const GraphicsSettings& other)
{
    GraphicsSettings::copyFrom(other);
    m_x = other.getX();
    m_y = other.getY();
}

bool Graphics::resetSettings()
{
    GraphicsSettings::resetSettings();
    m_x = 0.0f;
    m_y = 0.0f;
    return true;
}

void Graphics::setQuad(const std::shared_ptr<Quad>& quad)
{
    m_sourceQuad = quad;
    m_ownQuad = false;
}

void Graphics::setRect(const Rectangle_t<float>& rect)
{
    if (m_ownQuad && m_sourceQuad)
    {
        m_sourceQuad->setRect(rect);
        return;
    }
    m_sourceQuad = std::make_shared<Quad>(rect);
    m_ownQuad = true;
}

// The top of the stack already holds the product of the parents, so one multiplication is enough.
// A parent alpha of 0.5 and an own alpha of 0.5 give 0.25, or 0.5 with IgnoreParentsAlpha.
Color Graphics::getDrawColor() const
{
    if (m_colorStack.size() == 0)
        return m_color;
    const Color& parent = m_colorStack[m_colorStack.size() - 1];
    Color color;
    color.alpha = hasFlag(IgnoreParentsAlpha) ? m_color.alpha : m_color.alpha * parent.alpha;
    if (hasFlag(IgnoreParentsColor))
    {
        color.red = m_color.red;
        color.green = m_color.green;
        color.blue = m_color.blue;
    }
    else
    {
        color.red = m_color.red * parent.red;
        color.green = m_color.green * parent.green;
        color.blue = m_color.blue * parent.blue;
    }
    color.updateColor32();
    return color;
}

bool Graphics::getTransform(Matrix3x3& out)
{
    bool applied = false;
    if (m_transformStack.size() > 0 && !hasFlag(IgnoreParentsTransform))
    {
        out = m_transformStack[m_transformStack.size() - 1];
        applied = true;
    }
    // Without a parent transform out still holds the caller's value here, so callers pass a fresh
    // matrix.
    if (GraphicsSettings::applyTransform(out))
        applied = true;
    if (hasFlag(RoundPos))
    {
        // Rounds to the nearest whole pixel with halves going down: 2.5 becomes 2, 2.6 becomes 3
        // and -2.5 becomes -3.
        out.m2 = std::ceil(out.m2 - 0.5f);
        out.m5 = std::ceil(out.m5 - 0.5f);
    }
    return applied;
}

bool Graphics::getScreenQuad(Quad& out)
{
    if (!m_sourceQuad)
    {
        out.clear();
        return false;
    }
    // Works on a copy, because the source quad may be shared with the sprite and must keep its
    // untransformed corners.
    out = *m_sourceQuad;
    Matrix3x3 matrix;
    if (getTransform(matrix))
    {
        if (matrix.isTranslationOnly())
            out.translate(matrix.m2, matrix.m5);
        else
            out.transform(matrix);
    }
    return true;
}

void Graphics::pushColor(const Color& color)
{
    if (m_colorStack.size() == 0)
    {
        Color pushed = color;
        pushed.updateColor32();
        m_colorStack.pushBack(pushed);
        return;
    }
    Color pushed = m_colorStack[m_colorStack.size() - 1];
    pushed.alpha *= color.alpha;
    pushed.red *= color.red;
    pushed.green *= color.green;
    pushed.blue *= color.blue;
    pushed.updateColor32();
    m_colorStack.pushBack(pushed);
}

void Graphics::pushColorRGB(float red, float green, float blue)
{
    // With no parent colour the alpha starts at 1; otherwise the parent's alpha is carried over
    // unchanged.
    if (m_colorStack.size() == 0)
    {
        m_colorStack.pushBack(Color(red, green, blue, 1.0f));
        return;
    }
    Color pushed = m_colorStack[m_colorStack.size() - 1];
    pushed.red *= red;
    pushed.green *= green;
    pushed.blue *= blue;
    pushed.updateColor32();
    m_colorStack.pushBack(pushed);
}

void Graphics::pushAlpha(float alpha)
{
    if (m_colorStack.size() == 0)
    {
        m_colorStack.pushBack(Color(1.0f, 1.0f, 1.0f, alpha));
        return;
    }
    Color pushed = m_colorStack[m_colorStack.size() - 1];
    pushed.alpha *= alpha;
    pushed.updateColor32();
    m_colorStack.pushBack(pushed);
}

void Graphics::pushTransform(const Matrix3x3& matrix)
{
    // The parent's matrix is the left factor. The order matters as soon as a rotation or scale is
    // involved.
    if (m_transformStack.size() == 0)
        m_transformStack.pushBack(matrix);
    else
        m_transformStack.pushBack(Matrix3x3::multiply(m_transformStack[m_transformStack.size() - 1], matrix));
}

void Graphics::pushTranslation(float x, float y)
{
    pushTransform(Matrix3x3(1.0f, 0.0f, x, 0.0f, 1.0f, y, 0.0f, 0.0f, 1.0f));
}

void Graphics::pushClipRect(const Rectangle_t<float>& rect)
{
    pushRegion(std::make_shared<FansF>(rect));
}

void Graphics::pushClip(const FansF& region)
{
    pushRegion(copyRegion(region));
}

// Maps the region in place, so it must not be one the caller still uses: pushClip hands in a copy
// and pushClipRect a region made for the purpose.
void Graphics::pushRegion(const std::shared_ptr<FansF>& region)
{
    if (m_transformStack.size() > 0)
        transformRegion(*region, m_transformStack[m_transformStack.size() - 1]);
    // A size of 1 means only the root is there. The first region pushed then goes in as it is, and
    // may reach beyond the root.
    if (m_clipStack.size() > 1)
        m_clipStack.pushBack(intersectRegions(getClipTop(), *region));
    else
        m_clipStack.pushBack(region);
}

void Graphics::popColor()
{
    popLast(m_colorStack);
}

void Graphics::popTransform()
{
    popLast(m_transformStack);
}

void Graphics::popClip()
{
    if (m_clipStack.size() > 1)
        popLast(m_clipStack);
}

} // namespace Tovan2
