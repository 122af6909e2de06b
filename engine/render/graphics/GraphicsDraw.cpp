// The drawing operations of the context: quads, clipped polygons, lines and clears become batch
// entries over the locked buffers, which flushBatches hands to the renderer.
#include <cmath>

#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/IndexBuffer.h"
#include "engine/render/renderer/Renderer.h"

namespace Tovan2
{

namespace
{

// Looks at the bounding box, so a quad squeezed into a slanted line still passes. Bounds that are
// not numbers fail both comparisons and count as no area.
bool hasArea(const Quad& quad)
{
    const Rectangle_t<float>& bounds = quad.getBounds();
    return bounds.width > 0.0f && bounds.height > 0.0f;
}

// Quads are shifted by half a pixel so that texel centres land on pixel centres.
void writeQuadVertex(BufferVertex& out, const Vertex& vertex)
{
    // A corner at x = 10 is written as 9.5. Line vertices do not get this shift.
    out.x = vertex.x - 0.5f;
    out.y = vertex.y - 0.5f;
    out.z = 0.0f;
    out.color = vertex.color.packed;
    out.u = vertex.u;
    out.v = vertex.v;
}

// Decides whether next can be drawn as part of head by only raising head's counts. That needs
// equal state and ranges that follow on directly: a head with vertices 0 to 3 and indices 0 to 5
// takes an entry that starts at vertex 4 and index 6. Strips and fans are refused, because joining
// two would connect their shapes.
bool canMerge(const BatchEntry& head, const BatchEntry& next)
{
    if (head.vertexBuffer != next.vertexBuffer || head.indexBuffer != next.indexBuffer ||
        head.kind != next.kind)
        return false;
    // Two clears in a row to the same colour have the effect of one. A draw between them keeps
    // them apart, as only neighbours are compared.
    if (head.kind == BatchEntry::KIND_CLEAR)
        return head.color == next.color;
    if (head.texture != next.texture || head.blendMode != next.blendMode ||
        head.blendEnabled != next.blendEnabled || head.strip != BatchEntry::STRIP_NONE ||
        next.strip != BatchEntry::STRIP_NONE)
        return false;
    // A nested frame's vertices may lie between two entries of this frame.
    if (next.firstVertex != head.firstVertex + head.vertexCount)
        return false;
    // Separate lines have no indices, so for them the vertex range alone decides.
    return next.indexCount == 0 || next.firstIndex == head.firstIndex + head.indexCount;
}

} // namespace

void Graphics::draw()
{
    switch (m_drawMode)
    {
    case DrawImage:
        drawImage();
        break;
    case DrawColor:
        drawColorRect();
        break;
    case DrawLines:
        drawLines();
        break;
    default:
        break;
    }
}

// The position is changed in place and moved back after the draw, with markDirty on both sides so
// that neither change goes unnoticed by the settings.
void Graphics::drawOffset(float dx, float dy)
{
    markDirty();
    m_x += dx;
    m_y += dy;
    draw();
    m_x -= dx;
    m_y -= dy;
    markDirty();
}

void Graphics::drawImage()
{
    const Color color = getDrawColor();
    const ImageFrame* frame = m_imageFrame.get();
    // Written as a negated comparison so that an alpha that is not a number is skipped as well.
    if (!(color.alpha > 0.0f) || !frame || !frame->getImageData() || !m_sourceQuad || !hasArea(*m_sourceQuad))
        return;
    getScreenQuad(m_workQuad);
    // Tests against the frame itself, not the wider root clip region, so an image that lies wholly
    // in the margin is dropped before any clipping work.
    if (!m_frameRect.intersects(m_workQuad.getBounds()))
        return;
    // Only the decision is made here. The cut waits for drawWorkQuad, because new corners
    // interpolate colour and texture coordinates, which must be final by then.
    const int decision = classifyQuad(m_workQuad, getClipTop());
    if (decision == CLIP_DRAW_NOTHING)
        return;

    const Rectangle_t<float>& frameRect = frame->getTextureRect();
    const bool covers = frame->coversTextureX() && frame->coversTextureY();
    const bool flipX = getFlipHorizontal();
    const bool flipY = getFlipVertical();
    const Rectangle_t<float>& tile = m_tileRect;
    // The tile rectangle is given in fractions of the frame, and (0, 0, 1, 1) means the whole of
    // it. If the frame also covers the texture and nothing is flipped, neither branch runs and the
    // quad keeps its own texture coordinates.
    if (tile != Rectangle_t<float>(0.0f, 0.0f, 1.0f, 1.0f))
    {
        if (covers)
        {
            m_workQuad.setTextureRect(tile, flipX, flipY);
        }
        else
        {
            // Maps the tile from fractions of the frame to fractions of the texture. With a frame
            // at x = 0.5 of width 0.25, a tile at x = 0.5 of width 0.5 starts at 0.625 and is
            // 0.125 wide.
            const Rectangle_t<float> inFrame(frameRect.x + tile.x * frameRect.width,
                                             frameRect.y + tile.y * frameRect.height,
                                             tile.width * frameRect.width, tile.height * frameRect.height);
            m_workQuad.setTextureRect(inFrame, flipX, flipY);
        }
    }
    else if (!covers || flipX || flipY)
    {
        m_workQuad.setTextureRect(frameRect, flipX, flipY);
    }
    m_workQuad.multiplyColor(color);

    // A translucent draw colour needs blending whatever the image holds. At full alpha the normal
    // and copy-colour modes blend only if the image has alpha, BlendBuffer does not blend, and the
    // remaining modes follow the UseAlpha flag.
    bool blend;
    if (color.alpha < 1.0f)
        blend = true;
    else if (m_blendMode == BlendNormal || m_blendMode == BlendCopyColor)
        blend = frame->getImageData()->hasAlpha();
    else if (m_blendMode == BlendBuffer)
        blend = false;
    else
        blend = hasFlag(UseAlpha);
    drawWorkQuad(decision, CLIP_ATTRIBUTES_IMAGE, frame, blend);
}

// The decision must come from classifyQuad for the same work quad and clip top. A cut leaves
// polygons, a single quad or nothing; a quad replaces the work quad and takes the same path as one
// that needed no cut.
void Graphics::drawWorkQuad(int decision, int attributes, const ImageFrame* frame, bool blendEnabled)
{
    if (decision == CLIP_CUT)
    {
        clipQuad(m_workQuad, getClipTop(), m_clipOutput, attributes);
        if (m_clipOutput.getPolygonCount() > 0)
        {
            drawClippedPolygon(m_clipOutput, frame, blendEnabled);
            return;
        }
        if (!m_clipOutput.hasQuad())
            return;
        m_workQuad = m_clipOutput.getQuad();
    }
    drawTexturedQuad(m_workQuad, frame, blendEnabled);
}

void Graphics::drawColorRect()
{
    if (!m_sourceQuad || !hasArea(*m_sourceQuad))
        return;
    const Color color = getDrawColor();
    getScreenQuad(m_workQuad);
    const int decision = classifyQuad(m_workQuad, getClipTop());
    if (decision == CLIP_DRAW_NOTHING)
        return;
    // Tints the colours the source quad's vertices already have; fillRect sets them instead, as
    // its rectangle brings none along.
    m_workQuad.multiplyColor(color);
    drawWorkQuad(decision, CLIP_ATTRIBUTES_COLOR, nullptr, true);
}

void Graphics::fillRect(const Rectangle_t<float>& rect)
{
    const Color color = getDrawColor();
    m_workQuad.setRect(rect);
    mapWorkQuad();
    const int decision = classifyQuad(m_workQuad, getClipTop());
    if (decision == CLIP_DRAW_NOTHING)
        return;
    m_workQuad.setColor(color);
    drawWorkQuad(decision, CLIP_ATTRIBUTES_COLOR, nullptr, true);
}

// Does for a rectangle already in the work quad what getScreenQuad does for the source quad.
// Without a transform the corners stay as they are.
bool Graphics::mapWorkQuad()
{
    Matrix3x3 matrix;
    if (!getTransform(matrix))
        return false;
    if (matrix.isTranslationOnly())
        m_workQuad.translate(matrix.m2, matrix.m5);
    else
        m_workQuad.transform(matrix);
    return true;
}

void Graphics::drawLines()
{
    if (!m_sourceQuad || !hasArea(*m_sourceQuad))
        return;
    const uint32_t color = getDrawColor().packed;
    getScreenQuad(m_workQuad);
    // The corners are moved in these copies while the edges are read from the work quad, so
    // shifting one edge does not change the direction computed for the next.
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i)
    {
        xs[i] = m_workQuad.getVertex(i).x;
        ys[i] = m_workQuad.getVertex(i).y;
    }
    // Edges running left or straight down move inwards by one pixel, so that the outline covers
    // the quad's own outer pixels rather than the ones beyond its right and bottom edges.
    for (int i = 0; i < 4; ++i)
    {
        const Vertex& from = m_workQuad.getVertex(i);
        const Vertex& to = m_workQuad.getVertex((i + 1) % 4);
        float dx = to.x - from.x, dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Two corners in the same place have no direction, and dividing by the length would spoil
        // the coordinates.
        if (!(length > 0.0f))
            continue;
        dx /= length;
        dy /= length;
        // For a quad from (0, 0) to (10, 10) with clockwise corners, the right edge runs down and
        // moves to x = 9, and the bottom edge runs left and moves to y = 9. The corner they share
        // gets both shifts and ends at (9, 9).
        if (dx < -0.001f || (std::fabs(dx) <= 0.001f && dy > 0.001f))
        {
            for (int corner : {i, (i + 1) % 4})
            {
                xs[corner] -= dy;
                ys[corner] += dx;
            }
        }
    }
    // Five vertices for four corners: the last repeats the first and closes the strip.
    BatchEntry* batch = allocLines(5, BatchEntry::STRIP_LINE_STRIP);
    if (!batch)
        return;
    BufferVertex* out = m_renderer->getVertexBuffer()->vertices() + batch->firstVertex;
    for (int i = 0; i < 5; ++i)
        writeLineVertex(out[i], xs[i % 4], ys[i % 4], color);
}

void Graphics::drawLine(float x1, float y1, float x2, float y2)
{
    Matrix3x3 matrix;
    Point_t<float> a(x1, y1), b(x2, y2);
    if (getTransform(matrix))
    {
        a = matrix.transformPoint(x1, y1);
        b = matrix.transformPoint(x2, y2);
    }
    const uint32_t color = getDrawColor().packed;
    BatchEntry* batch = allocLines(2, BatchEntry::STRIP_NONE);
    if (!batch)
        return;
    BufferVertex* out = m_renderer->getVertexBuffer()->vertices() + batch->firstVertex;
    writeLineVertex(out[0], a.x, a.y, color);
    writeLineVertex(out[1], b.x, b.y, color);
}

// Entries are reused and allocBatch fills in only the buffers and ranges, so kind, strip, texture
// and blending must all be set here, or values of an earlier draw would show through. The same
// holds for allocTriangles.
BatchEntry* Graphics::allocLines(int vertices, int strip)
{
    BatchEntry* batch = allocBatch(vertices, 0);
    if (!batch)
        return nullptr;
    batch->kind = BatchEntry::KIND_LINES;
    batch->strip = strip;
    batch->texture.reset();
    batch->blendMode = m_blendMode;
    // Lines blend like the coloured rectangles do.
    batch->blendEnabled = true;
    return batch;
}

BatchEntry* Graphics::allocTriangles(int vertices, int indices, const ImageFrame* frame, bool blendEnabled)
{
    BatchEntry* batch = allocBatch(vertices, indices);
    if (!batch)
        return nullptr;
    // The entry shares ownership of the image data, which keeps it alive until
    // releaseBatchTextures runs after the drawing.
    batch->texture = frame ? frame->getImageData() : nullptr;
    batch->blendEnabled = blendEnabled;
    batch->blendMode = m_blendMode;
    batch->kind = BatchEntry::KIND_TRIANGLES;
    batch->strip = BatchEntry::STRIP_NONE;
    return batch;
}

void Graphics::writeLineVertex(BufferVertex& out, float x, float y, uint32_t color) const
{
    out.x = x;
    out.y = y;
    out.z = 0.0f;
    out.color = color;
    out.u = 0.0f;
    out.v = 0.0f;
}

// Takes a batch entry but no room in the buffers, so full buffers do not stop it. Its place in the
// list keeps it in order with the draws around it.
void Graphics::clear()
{
    if (m_batchCount >= m_batches.size())
    {
        // With 20 entries all in use the list grows to 120, so the next hundred batches need no
        // further growth.
        for (int i = m_batches.size(); i < m_batchCount + BATCH_LIST_GROWTH; ++i)
            m_batches.pushBack(BatchEntry());
    }
    BatchEntry& batch = m_batches[m_batchCount];
    VertexBuffer* vertices = m_renderer ? m_renderer->getVertexBuffer() : nullptr;
    batch.kind = BatchEntry::KIND_CLEAR;
    batch.strip = BatchEntry::STRIP_NONE;
    batch.texture.reset();
    batch.color = getDrawColor();
    batch.firstVertex = vertices ? vertices->getFillLevel() : 0;
    batch.vertexCount = 0;
    batch.firstIndex = 0;
    batch.indexCount = 0;
    batch.vertexBuffer = vertices;
    batch.indexBuffer = nullptr;
    ++m_batchCount;
}

void Graphics::drawTexturedQuad(const Quad& quad, const ImageFrame* frame, bool blendEnabled)
{
    if (!hasArea(quad))
        return;
    BatchEntry* batch = allocTriangles(4, 6, frame, blendEnabled);
    if (!batch)
        return;
    BufferVertex* out = batch->vertexBuffer->vertices() + batch->firstVertex;
    for (int i = 0; i < 4; ++i)
        writeQuadVertex(out[i], quad.getVertex(i));
    m_renderer->prepareBatch(*batch);
    if (m_renderer->isDeviceLost())
        return;
    uint16_t* indices = batch->indexBuffer->indices() + batch->firstIndex;
    // Indices count from the start of the vertex buffer, not of the batch, which is what lets
    // flushBatches join batches without rewriting them. A quad at vertex 8 gets 8, 9, 10 and 8,
    // 10, 11. They are 16 bits wide, so vertex numbers have to stay below 65536.
    const uint16_t b = static_cast<uint16_t>(batch->firstVertex);
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        indices[i] = static_cast<uint16_t>(b + order[i]);
}

void Graphics::drawClippedPolygon(const ClipOutput& output, const ImageFrame* frame, bool blendEnabled)
{
    // Polygons of fewer than three corners draw nothing and get no vertices.
    int vertexCount = 0;
    // A fan over n corners has n - 2 triangles: a pentagon takes 5 vertices and 9 indices. The
    // writing loop below must skip the same polygons as this one, or it would write outside the
    // reserved ranges.
    int triangles = 0;
    for (int p = 0; p < output.getPolygonCount(); ++p)
    {
        const int n = output.getPolygon(p).getVertexCount();
        if (n > 2)
        {
            vertexCount += n;
            triangles += n - 2;
        }
    }
    if (triangles == 0)
        return;
    BatchEntry* batch = allocTriangles(vertexCount, 3 * triangles, frame, blendEnabled);
    if (!batch)
        return;
    if (m_renderer->isDeviceLost())
        return;
    BufferVertex* vertices = batch->vertexBuffer->vertices();
    uint16_t* indices = batch->indexBuffer->indices() + batch->firstIndex;
    int c = batch->firstVertex;
    for (int p = 0; p < output.getPolygonCount(); ++p)
    {
        const Polygon& polygon = output.getPolygon(p);
        const int n = polygon.getVertexCount();
        if (n <= 2)
            continue;
        for (int k = 0; k < n; ++k)
            writeQuadVertex(vertices[c + k], polygon.getVertex(k));
        // Each triangle joins the first corner with two neighbouring ones, which fills the polygon
        // correctly only if it is convex. For c = 10 and n = 5 the triangles are 10 11 12, 10 12
        // 13 and 10 13 14.
        for (int k = c + 2; k <= c + n - 1; ++k)
        {
            *indices++ = static_cast<uint16_t>(c);
            *indices++ = static_cast<uint16_t>(k - 1);
            *indices++ = static_cast<uint16_t>(k);
        }
        c += n;
    }
    m_renderer->prepareBatch(*batch);
}

// Reserves by raising the buffers' fill levels; the caller writes the data afterwards. When the
// draw does not fit and drawAndEmptyBuffers succeeds, the method calls itself once more. It cannot
// go deeper, because the batch count is then 0 and drawAndEmptyBuffers refuses an empty list.
BatchEntry* Graphics::allocBatch(int vertices, int indices)
{
    if (m_batchCount >= m_batches.size())
    {
        for (int i = m_batches.size(); i < m_batchCount + BATCH_LIST_GROWTH; ++i)
            m_batches.pushBack(BatchEntry());
    }
    BatchEntry& batch = m_batches[m_batchCount];
    VertexBuffer* vertexBuffer = m_renderer ? m_renderer->getVertexBuffer() : nullptr;
    IndexBuffer* indexBuffer = m_renderer ? m_renderer->getIndexBuffer() : nullptr;
    // Negative counts are refused outright, without emptying the buffers or counting as a dropped
    // draw.
    bool fits = vertices >= 0 && indices >= 0;
    if (fits && vertices > 0)
        fits = vertexBuffer && vertexBuffer->isLocked() && vertexBuffer->vertices() &&
               vertexBuffer->getFillLevel() + vertices <= vertexBuffer->getCapacity();
    // The index buffer always keeps one index free.
    if (fits && indices > 0)
        fits = indexBuffer && indexBuffer->isLocked() && indexBuffer->indices() &&
               indexBuffer->getFillLevel() + indices < indexBuffer->getCapacity();
    // Full buffers: what the frame drew so far goes to its target, and the buffers start again.
    if (!fits && vertices >= 0 && indices >= 0 && drawAndEmptyBuffers(vertices, indices))
        return allocBatch(vertices, indices);
    // The batch count is not raised, so the next reservation uses this entry again and
    // flushBatches does not see it.
    if (!fits)
    {
        if (vertices >= 0 && indices >= 0)
            ++m_droppedDraws;
        batch.firstVertex = batch.vertexCount = batch.firstIndex = batch.indexCount = 0;
        batch.vertexBuffer = nullptr;
        batch.indexBuffer = nullptr;
        return nullptr;
    }
    batch.vertexBuffer = vertexBuffer;
    batch.firstVertex = vertexBuffer ? vertexBuffer->getFillLevel() : 0;
    batch.vertexCount = vertices;
    if (vertexBuffer)
        vertexBuffer->setFillLevel(batch.firstVertex + vertices);
    if (indices > 0)
    {
        batch.indexBuffer = indexBuffer;
        batch.firstIndex = indexBuffer->getFillLevel();
        batch.indexCount = indices;
        indexBuffer->setFillLevel(batch.firstIndex + indices);
    }
    else
    {
        batch.indexBuffer = nullptr;
        batch.firstIndex = 0;
        batch.indexCount = 0;
    }
    ++m_batchCount;
    return &batch;
}

// Extends the first entry of each run over the neighbours that canMerge accepts: three quads with
// one texture become one draw of 12 vertices and 18 indices. The counts change in place while the
// merged entries stay in the list, so a list may be flushed only once. Callers then release the
// textures and reset the count.
void Graphics::flushBatches()
{
    int i = 0;
    while (i < m_batchCount)
    {
        BatchEntry& head = m_batches[i];
        int next = i + 1;
        while (next < m_batchCount && canMerge(head, m_batches[next]))
        {
            head.vertexCount += m_batches[next].vertexCount;
            head.indexCount += m_batches[next].indexCount;
            ++next;
        }
        m_renderer->drawBatch(head);
        i = next;
    }
}

} // namespace Tovan2
