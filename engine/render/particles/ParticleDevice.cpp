/*
 * Lets a particle kit draw through the engine: kit textures become frames packed into shared atlas
 * images, and kit quads become triangle batches in the current Graphics context. The context has
 * to be set first; state calls and setTexture then prepare it, and drawQuads reads its blend mode,
 * colour and transform, taking the texture from m_texture. Without a context a draw is skipped and
 * still answers 1. Atlases are placed, written and released under m_atlasMutex, while the drawing
 * state is used without that lock and so must stay on one thread at a time.
 */
#include "engine/render/particles/ParticleDevice.h"

#include <algorithm>
#include <cstring>

#include "engine/core/geometry/Matrix3x3.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/IndexBuffer.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/image/VertexBuffer.h"
#include "engine/render/particles/ParticleDeviceObjects.h"
#include "engine/render/renderer/Renderer.h"

namespace Tovan2
{

namespace pk = platform::particles;

namespace
{

// Kit pixels and vertex colours keep red in the low byte; the engine keeps blue there.
uint32_t swapRedBlue(uint32_t c)
{
    // Bytes 3 and 1 stay while bytes 2 and 0 change places: 0xFF112233 becomes 0xFF332211. A
    // second call restores the value.
    return (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
}

uint32_t scaleChannel(uint32_t color, int shift, uint32_t factor)
{
    // The division by 256 means that a factor of 255 is not neutral: 255 × 255 / 256 gives 254.
    // Pure white therefore has to bypass this function if colours are to stay exact, as it does in
    // drawQuads.
    return (((color >> shift) & 0xFFu) * factor / 256u) << shift;
}

} // namespace

ParticleDevice::ParticleDevice(ParticleManager* manager, Renderer* renderer)
    : m_manager(manager), m_renderer(renderer)
{
}

ParticleDevice::~ParticleDevice()
{
    std::lock_guard<std::mutex> lock(m_atlasMutex);
    m_atlases.clear();
    m_texture.reset();
    m_graphics.reset();
}

void ParticleDevice::setGraphics(std::shared_ptr<Graphics> graphics)
{
    m_graphics = std::move(graphics);
    // m_texture is kept across contexts. If it is empty, drawQuads skips its work until setTexture
    // is called again.
    m_noTexture = false;
}

int ParticleDevice::setRenderState(int state, int value)
{
    // Other states are accepted and ignored, still with result 1.
    if (state == pk::kit::RENDER_ALPHA_BLEND && m_graphics)
        m_graphics->setFlag(ALPHA_BLEND_FLAG, value != 0);
    return 1;
}

int ParticleDevice::mapBlendState(int type, int value)
{
    // Type and value are matched as a pair, and a pair without a match ends in BlendNormal:
    // multiply gives BlendMultiply for 1, BlendCopyColor for 0 and BlendNormal for 5.
    switch (type)
    {
    case pk::kit::BLEND_ADDITIVE:
        return value == 1 ? GraphicsSettings::BlendAdditive : GraphicsSettings::BlendNormal;
    case pk::kit::BLEND_MULTIPLY:
        if (value == 1)
            return GraphicsSettings::BlendMultiply;
        return value == 0 ? GraphicsSettings::BlendCopyColor : GraphicsSettings::BlendNormal;
    case 2:
        return value == 0 ? GraphicsSettings::BlendCopy : GraphicsSettings::BlendNormal;
    default:
        return GraphicsSettings::BlendNormal;
    }
}

int ParticleDevice::setBlendState(int type, int value)
{
    if (m_graphics)
        m_graphics->setBlendMode(mapBlendState(type, value));
    return 1;
}

int ParticleDevice::createVertexBuffer(std::unique_ptr<pk::iKitVertexBuffer>& out, int count, int vertexSize,
                                       int /*format*/, int /*flags*/)
{
    // Emptied first, so that a refused size leaves the caller without a buffer instead of with an
    // old one. The largest request allowed is 2^20 × 256 bytes, or 256 MiB.
    out.reset();
    // Sizes are capped so that count × size stays far inside memory a kit could sensibly ask for.
    if (count <= 0 || vertexSize <= 0 || count > (1 << 20) || vertexSize > 256)
        return 0;
    out = std::make_unique<ParticleVertexBuffer>(count, vertexSize);
    return 1;
}

int ParticleDevice::createIndexBuffer(std::unique_ptr<pk::iKitIndexBuffer>& out, int count, int /*flags*/)
{
    out.reset();
    if (count <= 0 || count > (1 << 22))
        return 0;
    out = std::make_unique<ParticleIndexBuffer>(count);
    return 1;
}

int ParticleDevice::createBitmap(std::unique_ptr<pk::KitBitmap>& out, const uint32_t* pixels, int width,
                                 int height, int format)
{
    out = std::make_unique<pk::KitBitmap>();
    // The pixels are not copied here, so they must stay alive until createTexture has read them.
    out->pixels = pixels;
    out->width = width;
    out->height = height;
    out->format = format;
    return 1;
}

// Tries the columns right of the frame added last, or starts again at column 1 when the texture's
// width is used up. It then moves below the lowest frame that shares those columns, so gaps higher
// up are not filled.
bool ParticleDevice::findPlace(const Atlas& atlas, int width, int height, int& x, int& y)
{
    if (atlas.frames.empty() || !atlas.imageData)
        return false;
    const Rectangle_t<int>& last = atlas.frames.back()->getPixelRect();
    // The 2 leaves a border pixel for each neighbour: after a frame at x = 1 with width 30 the
    // next starts at 33, with columns 31 and 32 between them.
    x = last.x + last.width + 2;
    if (x + width + 1 > atlas.imageData->getTextureWidth())
        x = 1;
    y = 1;
    for (const std::shared_ptr<ImageFrame>& frame : atlas.frames)
    {
        const Rectangle_t<int>& r = frame->getPixelRect();
        // The frame's span widened by its border and gap overlaps the new one's.
        if (r.x - 2 < x + width && x < r.x + r.width + 2)
            y = std::max(y, r.y + r.height + 2);
    }
    return y + height + 1 <= atlas.imageData->getTextureHeight();
}

// The caller must hold m_atlasMutex, since the atlas list is walked and extended here. The first
// atlas with room is used, and a new one is made only when none has any. The frame is registered
// at once, so a caller that cannot fill it has to release it.
std::shared_ptr<ImageFrame> ParticleDevice::place(int width, int height)
{
    for (Atlas& atlas : m_atlases)
    {
        int x = 0, y = 0;
        if (findPlace(atlas, width, height, x, y))
        {
            atlas.frames.push_back(std::make_shared<ImageFrame>(
                Point_t<float>(0.0f, 0.0f), Rectangle_t<int>(x, y, width, height), atlas.imageData));
            return atlas.frames.back();
        }
    }
    std::shared_ptr<ImageData> imageData =
        m_renderer ? m_renderer->createImageData("Pyro texture", ATLAS_SIDE, ATLAS_SIDE, true) : nullptr;
    if (!imageData)
        return nullptr;
    Atlas atlas;
    atlas.imageData = imageData;
    atlas.frames.push_back(std::make_shared<ImageFrame>(Point_t<float>(0.0f, 0.0f),
                                                        Rectangle_t<int>(1, 1, width, height), imageData));
    m_atlases.push_back(std::move(atlas));
    return m_atlases.back().frames.back();
}

int ParticleDevice::createTexture(std::unique_ptr<pk::iKitTexture>& out, const pk::KitBitmap& bitmap,
                                  int /*flags*/)
{
    out.reset();
    const int w = bitmap.width, h = bitmap.height;
    // The 2 is the border on both sides: a bitmap 1022 wide sits in columns 1 to 1022 and leaves 0
    // and 1023 for its border.
    if (!bitmap.pixels || w <= 0 || h <= 0 || w + 2 > ATLAS_SIDE || h + 2 > ATLAS_SIDE)
        return 0;
    // Held through the write as well: two files may load at once (the loader thread's and one on
    // demand), and the atlas they write into is one texture with one lock count.
    std::unique_lock<std::mutex> lock(m_atlasMutex);
    std::shared_ptr<ImageFrame> frame = place(w, h);
    if (!frame)
        return 0;

    ImageData& imageData = *frame->getImageData();
    const Rectangle_t<int>& r = frame->getPixelRect();
    // A texture whose pixels cannot be written would draw whatever the atlas held there.
    if (!imageData.lock(Lockable::LOCK_READ | Lockable::LOCK_WRITE))
    {
        // releaseFrame takes the same mutex, which is not recursive, so this thread has to let go
        // of it first.
        lock.unlock();
        releaseFrame(frame);
        return 0;
    }
    for (int row = 0; row < h; ++row)
    {
        uint32_t* target = getPixelAddress(imageData, r.x, r.y + row);
        if (!target)
            break;
        // Source rows are expected without padding, w pixels each.
        const uint32_t* source = bitmap.pixels + size_t(row) * size_t(w);
        for (int col = 0; col < w; ++col)
            target[col] = swapRedBlue(source[col]);
    }
    // Both helpers take the row before the column. The border can only be made once the frame's
    // pixels are written; without it, filtered sampling at the edge could mix in whatever lies
    // beside the frame.
    extendBorder(imageData, r.y, r.x, w, h);
    bleedColors(imageData, r.y, r.x, w, h);
    imageData.unlock();
    lock.unlock();
    out = std::make_unique<ParticleImageData>(frame, sharedAs<ParticleDevice>());
    return 1;
}

void ParticleDevice::releaseFrame(const std::shared_ptr<ImageFrame>& frame)
{
    // Frames are compared by pointer, and one that no atlas holds is ignored.
    std::lock_guard<std::mutex> lock(m_atlasMutex);
    for (size_t i = 0; i < m_atlases.size(); ++i)
    {
        std::vector<std::shared_ptr<ImageFrame>>& frames = m_atlases[i].frames;
        auto found = std::find(frames.begin(), frames.end(), frame);
        if (found == frames.end())
            continue;
        frames.erase(found);
        // Erasing an atlas moves the later ones down, so an index given to getAtlas is not a
        // lasting handle.
        if (frames.empty())
            m_atlases.erase(m_atlases.begin() + std::ptrdiff_t(i));
        return;
    }
}

int ParticleDevice::getAtlasCount() const
{
    std::lock_guard<std::mutex> lock(m_atlasMutex);
    return int(m_atlases.size());
}

std::shared_ptr<ImageData> ParticleDevice::getAtlas(int index) const
{
    std::lock_guard<std::mutex> lock(m_atlasMutex);
    return index >= 0 && size_t(index) < m_atlases.size() ? m_atlases[size_t(index)].imageData : nullptr;
}

int ParticleDevice::setTexture(int /*stage*/, pk::iKitTexture* texture)
{
    // Null and textures of another class both count as a request for no texture. m_noTexture then
    // lets drawQuads draw untextured, where an empty m_texture alone would make it skip.
    auto* ours = dynamic_cast<ParticleImageData*>(texture);
    m_texture = ours ? ours->getFrame() : nullptr;
    m_noTexture = !m_texture;
    if (m_graphics)
        m_graphics->setImageFrame(m_texture);
    return 1;
}

// The context must exist; drawQuads checks that before calling.
bool ParticleDevice::isBlendEnabled() const
{
    // A translucent draw colour needs blending whatever the mode. Otherwise the normal and
    // copy-colour modes depend on the texture's alpha, and the default case on the flag set
    // through setRenderState.
    if (m_graphics->getDrawColor().alpha < 1.0f)
        return true;
    switch (m_graphics->getBlendMode())
    {
    case GraphicsSettings::BlendNormal:
    case GraphicsSettings::BlendCopyColor:
        return m_texture && m_texture->getImageData() && m_texture->getImageData()->hasAlpha();
    case GraphicsSettings::BlendBuffer:
        return false;
    default:
        return m_graphics->hasFlag(ALPHA_BLEND_FLAG);
    }
}

int ParticleDevice::drawQuads(pk::iKitVertexBuffer* buffer, int first, int count, int /*flags*/)
{
    // The limits below are counted in whole quads, by division and subtraction so that large
    // arguments cannot overflow. A buffer of 10 vertices holds 2 quads: first 1 with count 1
    // passes, first 2 does not.
    auto* source = dynamic_cast<ParticleVertexBuffer*>(buffer);
    // Only 28-byte kit vertices inside the buffer can be read.
    if (!m_graphics || !source || source->getVertexSize() != int(sizeof(pk::KitVertex)) || first < 0 ||
        count <= 0 || count > source->getCount() / 4 || first > source->getCount() / 4 - count)
        return 1;
    const Color drawColor = m_graphics->getDrawColor();
    if (drawColor.alpha <= 0.0f || (!m_texture && !m_noTexture))
        return 1;
    // Each quad is two triangles sharing a diagonal, so 10 quads ask for 40 vertices and 60
    // indices.
    BatchEntry* batch = m_graphics->allocBatch(4 * count, 6 * count);
    if (!batch)
        return 0;
    batch->texture = m_texture ? m_texture->getImageData() : nullptr;
    batch->blendMode = m_graphics->getBlendMode();
    batch->blendEnabled = isBlendEnabled();
    batch->kind = BatchEntry::KIND_TRIANGLES;
    batch->strip = BatchEntry::STRIP_NONE;

    const Rectangle_t<float> frameRect =
        m_texture ? m_texture->getTextureRect() : Rectangle_t<float>(0.0f, 0.0f, 1.0f, 1.0f);
    Matrix3x3 transform;
    const bool transformed = m_graphics->getTransform(transform);
    const bool white =
        drawColor.red == 1.0f && drawColor.green == 1.0f && drawColor.blue == 1.0f && drawColor.alpha == 1.0f;
    const uint32_t packed = drawColor.packed;
    BufferVertex* out = batch->vertexBuffer->vertices() + batch->firstVertex;
    const uint8_t* in = source->data() + size_t(first) * 4 * sizeof(pk::KitVertex);
    for (int i = 0; i < 4 * count; ++i)
    {
        pk::KitVertex v;
        // Copied out of the byte buffer, because reading a KitVertex in place could break
        // alignment and aliasing rules.
        std::memcpy(&v, in + size_t(i) * sizeof v, sizeof v);
        BufferVertex& o = out[i];
        if (transformed)
        {
            const Point_t<float> p = transform.transformPoint(v.x, v.y);
            o.x = p.x;
            o.y = p.y;
        }
        else
        {
            o.x = v.x;
            o.y = v.y;
        }
        o.z = v.z;
        // Exchanged before scaling, so that each shift below picks the same channel from the
        // vertex colour and from the packed draw colour.
        uint32_t color = swapRedBlue(v.color);
        if (!white)
            color = scaleChannel(color, 24, packed >> 24 & 0xFFu) |
                    scaleChannel(color, 16, packed >> 16 & 0xFFu) |
                    scaleChannel(color, 8, packed >> 8 & 0xFFu) | scaleChannel(color, 0, packed & 0xFFu);
        o.color = color;
        // Maps the kit's texture coordinates into the frame's part of the atlas: with x = 0.25 and
        // width 0.125, u = 0.5 becomes 0.3125. Untextured quads use the unit rectangle, which
        // leaves them unchanged.
        o.u = frameRect.x + frameRect.width * v.u;
        o.v = frameRect.y + frameRect.height * v.v;
    }
    // On a lost device the indices are not written, though the batch still goes to prepareBatch.
    if (!m_renderer || !m_renderer->isDeviceLost())
    {
        uint16_t* indices = batch->indexBuffer->indices() + batch->firstIndex;
        for (int q = 0; q < count; ++q)
        {
            // With firstVertex 100 the second quad starts at 104 and gives 104, 105, 106, 104,
            // 106, 107. Indices have 16 bits, so the batch's vertices must lie below 65536 in
            // their buffer.
            const uint16_t v = uint16_t(batch->firstVertex + 4 * q);
            const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k)
                *indices++ = uint16_t(v + order[k]);
        }
    }
    if (m_graphics->getRenderer())
        m_graphics->getRenderer()->prepareBatch(*batch);
    return 1;
}

} // namespace Tovan2
