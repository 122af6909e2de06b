/*
 * Stands in for a device by appending clears and draws to a list and keeping the blend, stage and
 * view-size values in plain members. init() builds the back buffer and the memory buffers; after
 * that, scene, clear and draw calls go through startFrameRecord(), which drops the previous
 * frame's list at the first such call after a present(). Result codes and failure flags set from
 * outside decide what init(), resetDevice(), beginScene() and endScene() return, so callers'
 * failure paths can run without a device.
 */
#include "engine/render/renderer/null/RendererNull.h"

#include "engine/render/graphics/Graphics.h"
#include "engine/render/renderer/null/BufferNull.h"
#include "engine/render/renderer/null/ImageDataNull.h"
#include "engine/render/renderer/null/NullBuffers.h"

namespace Tovan2
{

RendererNull::RendererNull(ImageManager* imageManager, iRenderWindow* window) : Renderer(imageManager, window)
{
}

RendererNull::~RendererNull()
{
    // Done while this object is still whole: once this body ends, virtual calls no longer reach
    // this class.
    releaseResources();
}

int RendererNull::init()
{
    // A forced failure returns before anything is built, so m_initialised and the buffers stay as
    // they were.
    if (m_initResult != ERROR_NONE)
        return m_initResult;
    auto backBuffer = std::make_shared<BufferNull>(this, getWindowViewWidth(), getWindowViewHeight());
    // The shared owner does not exist yet inside the constructor, so the target is told of it
    // right after it is made.
    backBuffer->setSelf(backBuffer);
    setBackBuffer(backBuffer);
    setBuffers(std::make_shared<VertexBufferNull>(getVertexCapacity()),
               std::make_shared<IndexBufferNull>(getIndexCapacity()));
    // Drops a fixed view size set before init(): the view starts at the window's size.
    updateProjection();
    m_initialised = true;
    return ERROR_NONE;
}

int RendererNull::resetDevice()
{
    // Counted before the forced result is looked at, so failed attempts count too.
    ++m_resets;
    if (m_resetResult != ERROR_NONE)
        return m_resetResult;
    // A forced failure does not get this far, so the loss stays recorded after it.
    m_deviceLost = false;
    forgetTextureStage();
    return ERROR_NONE;
}

void RendererNull::setFixedViewSize(int width, int height)
{
    m_fixedView = true;
    m_fixedWidth = width;
    m_fixedHeight = height;
}

void RendererNull::clearFixedViewSize()
{
    m_fixedView = false;
}

bool RendererNull::beginScene()
{
    // The presented frame's record goes even when this scene is then made to fail.
    startFrameRecord();
    ++m_beginScenes;
    return !m_failBeginScene;
}

bool RendererNull::endScene()
{
    ++m_endScenes;
    return !m_failEndScene && !isDeviceLost();
}

void RendererNull::present()
{
    ++m_presents;
    // The calls stay readable after the present; the flag has the next scene, clear or draw drop
    // them.
    m_presented = true;
}

void RendererNull::startFrameRecord()
{
    // Clears at most once per present, since the flag falls with the first call. Two draws, a
    // present and one more draw leave one call in the record; without the present there would be
    // three.
    if (!m_presented)
        return;
    m_presented = false;
    m_calls.clear();
}

void RendererNull::setBlendMode(int index)
{
    // An index without a row leaves the factors as they are.
    if (const BlendTableRow* row = findBlendRow(index))
        m_blendRow = row;
}

void RendererNull::setBlendEnabled(bool enabled)
{
    m_blendEnabled = enabled;
}

void RendererNull::setTexture(const std::shared_ptr<ImageData>& imageData)
{
    // The copy is remade first, so the base class is handed the restored image. An empty pointer
    // goes straight through.
    if (imageData && imageData->isLost())
        imageData->revalidate();
    Renderer::setTexture(imageData);
}

void RendererNull::clear(const Color& color, int flags)
{
    // A clear that would touch nothing is not recorded: CLEAR_DEPTH alone without a depth buffer
    // returns here. Otherwise the flags are recorded as passed, so a colour clear may show
    // CLEAR_DEPTH even without a depth buffer.
    if (!(flags & CLEAR_COLOR) && !((flags & CLEAR_DEPTH) && hasZBuffer()))
        return;
    RecordedCall call;
    call.type = RecordedCall::TYPE_CLEAR;
    call.target = getCurrentRenderTarget().get();
    call.color = color;
    call.clearFlags = flags;
    // Has to come before the push: the other way round, the first call after a present would be
    // wiped together with the old ones.
    startFrameRecord();
    m_calls.push_back(std::move(call));
}

std::shared_ptr<ImageData> RendererNull::getBackBufferImage()
{
    const std::shared_ptr<iRenderTarget>& backBuffer = getBackBuffer();
    if (!backBuffer)
        return nullptr;
    auto image = std::make_shared<ImageDataBufferNull>(
        this, "BackBuffer", backBuffer->getTargetWidth(), backBuffer->getTargetHeight(),
        backBuffer->getTargetWidth(), backBuffer->getTargetHeight());
    if (!image->hasPixels())
        return nullptr;
    image->setSelf(image);
    registerImageData(image, false);
    return image;
}

void RendererNull::updateProjection()
{
    clearFixedViewSize();
}

int RendererNull::getDrawCallCount() const
{
    int count = 0;
    for (const RecordedCall& call : m_calls)
        count += call.type == RecordedCall::TYPE_DRAW ? 1 : 0;
    return count;
}

int RendererNull::getViewWidth() const
{
    return m_fixedView ? m_fixedWidth : getWindowViewWidth();
}

int RendererNull::getViewHeight() const
{
    return m_fixedView ? m_fixedHeight : getWindowViewHeight();
}

BufferNull* RendererNull::getBackBufferNull() const
{
    // A checked cast: null without a back buffer, or with one of another class.
    return dynamic_cast<BufferNull*>(getBackBuffer().get());
}

VertexBufferNull* RendererNull::getVertexBufferNull() const
{
    // Unchecked, unlike the back buffer's cast: right only while the buffer is the one init()
    // made. The index buffer's getter relies on the same.
    return static_cast<VertexBufferNull*>(getVertexBuffer());
}

IndexBufferNull* RendererNull::getIndexBufferNull() const
{
    return static_cast<IndexBufferNull*>(getIndexBuffer());
}

std::shared_ptr<ImageData> RendererNull::makeImageData(const std::string& name, int width, int height,
                                                       int textureWidth, int textureHeight)
{
    auto imageData = std::make_shared<ImageDataNull>(name, width, height, textureWidth, textureHeight);
    if (!imageData->hasPixels())
        return nullptr;
    registerImageData(imageData, true);
    return imageData;
}

std::shared_ptr<ImageData> RendererNull::makeRenderTarget(const std::string& name, int width, int height,
                                                          int textureWidth, int textureHeight, bool /*alpha*/)
{
    auto imageData =
        std::make_shared<ImageDataBufferNull>(this, name, width, height, textureWidth, textureHeight);
    if (!imageData->hasPixels())
        return nullptr;
    imageData->setSelf(imageData);
    registerImageData(imageData, false);
    return imageData;
}

void RendererNull::setTextureStage(eTextureStage stage)
{
    m_stage = stage;
}

void RendererNull::drawPrimitive(ePrimitive primitive, const BatchEntry& batch)
{
    RecordedCall call;
    call.type = RecordedCall::TYPE_DRAW;
    call.target = getCurrentRenderTarget().get();
    call.primitive = primitive;
    call.firstVertex = batch.firstVertex;
    call.vertexCount = batch.vertexCount;
    call.firstIndex = batch.firstIndex;
    call.indexCount = batch.indexCount;
    call.texture = getCurrentTexture().get();
    // -1 stands for no row chosen yet.
    call.blendMode = m_blendRow ? m_blendRow->index : -1;
    call.blendEnabled = m_blendEnabled;
    call.stage = m_stage;
    // Copies, because the buffers can be refilled before the record is read. With firstVertex 8
    // and vertexCount 4, vertices 8 to 11 are kept. A batch with null buffers, or buffers of
    // another class, is recorded without geometry.
    if (m_keepGeometry)
    {
        // The ranges were checked against the buffers before the draw came here.
        if (const auto* vertices = dynamic_cast<const VertexBufferNull*>(batch.vertexBuffer))
            call.vertices.assign(vertices->storage() + batch.firstVertex,
                                 vertices->storage() + batch.firstVertex + batch.vertexCount);
        if (const auto* indices = dynamic_cast<const IndexBufferNull*>(batch.indexBuffer))
            call.indices.assign(indices->storage() + batch.firstIndex,
                                indices->storage() + batch.firstIndex + batch.indexCount);
    }
    startFrameRecord();
    m_calls.push_back(std::move(call));
}

} // namespace Tovan2
