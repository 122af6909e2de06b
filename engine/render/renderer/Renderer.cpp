/*
 * Holds the part of drawing that needs no device: it sizes and creates textures, checks batches,
 * and tracks the back buffer, target and texture in use. Creation runs from a size check through
 * fitting to a back end's make function, then stamps the result and clears it if asked. Drawing
 * runs from drawBatch through the range checks to the blend state, texture stage, texture and
 * drawPrimitive. The loss flag stops drawing while it is set.
 */
#include "engine/render/renderer/Renderer.h"

#include "engine/render/image/ImageDataMemory.h"

#include <algorithm>

#include "engine/core/message/MessageIds.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/IndexBuffer.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/image/VertexBuffer.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/RenderWindow.h"

namespace Tovan2
{

namespace
{

// Doubles from 1 until the value is reached, so 600 gives 1024, 512 stays 512 and anything below 2
// gives 1. The cap at 2 to the 30th keeps the shift from overflowing a signed int and ends the
// loop for larger values.
int roundUpToPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

} // namespace

Renderer::Renderer(ImageManager* imageManager, iRenderWindow* window)
    : m_imageManager(imageManager), m_window(window)
{
}

Renderer::~Renderer()
{
    // Contexts and targets hold plain pointers back to the renderer; they go first.
    m_mainContext.reset();
}

int Renderer::reinitialise()
{
    return resetDevice();
}

bool Renderer::isDeviceLost()
{
    return m_deviceLost;
}

bool Renderer::checkDeviceLost()
{
    return m_deviceLost;
}

void Renderer::setDeviceLost()
{
    m_deviceLost = true;
}

// The context is made from the new target, so the two are replaced together; the context over the
// old back buffer is released here unless someone else shares it.
void Renderer::setBackBuffer(const std::shared_ptr<iRenderTarget>& target)
{
    if (target)
    {
        m_backBuffer = target;
        m_mainContext = target->createGraphics();
    }
    else
    {
        m_backBuffer.reset();
        m_mainContext.reset();
    }
}

// Compares against the stored back buffer, so setBackBuffer has to come first for the window's
// view to return. A null target while a back buffer exists matches neither branch and leaves the
// view size unchanged.
void Renderer::setRenderTarget(const std::shared_ptr<iRenderTarget>& target)
{
    m_currentRenderTarget = target;
    if (target == m_backBuffer)
        clearFixedViewSize();
    else if (target)
        setFixedViewSize(target->getTargetWidth(), target->getTargetHeight());
}

void Renderer::setTexture(const std::shared_ptr<ImageData>& imageData)
{
    if (imageData)
        imageData->setLastUse(getClockTime());
    m_currentTexture = imageData;
}

void Renderer::drawBatch(const BatchEntry& batch)
{
    if (isDeviceLost())
        return;
    // A clear has no primitive, so it is handled before the checks below, which would refuse it.
    if (batch.kind == BatchEntry::KIND_CLEAR)
    {
        clear(batch.color, CLEAR_COLOR);
        return;
    }
    const ePrimitive primitive = primitiveOf(batch);
    if (primitive == PRIMITIVE_NONE || !isBatchInRange(batch))
        return;
    // Lines are drawn without a texture even if the batch carries one. The static empty pointer
    // gives the reference an object that outlives this statement.
    static const std::shared_ptr<ImageData> noTexture;
    const std::shared_ptr<ImageData>& texture =
        batch.kind == BatchEntry::KIND_TRIANGLES ? batch.texture : noTexture;
    // A texture locked for writing holds a half-written picture.
    if (texture && texture->isLocked())
        return;
    setBlendEnabled(batch.blendEnabled);
    setBlendMode(batch.blendMode);
    const eTextureStage stage = textureStageOf(texture.get());
    // The stage goes to the device only when it differs from the last one set. The known flag
    // makes the first batch, and the first after forgetTextureStage, set it even if the cached
    // value happens to match.
    if (!m_textureStageKnown || stage != m_textureStage)
    {
        setTextureStage(stage);
        m_textureStage = stage;
        m_textureStageKnown = true;
    }
    setTexture(texture);
    drawPrimitive(primitive, batch);
}

std::shared_ptr<ImageData> Renderer::createImageData(const std::string& name, int width, int height,
                                                     bool clear)
{
    if (!fitsTexture(width, height))
        return nullptr;
    // The image keeps its requested size and only the texture grows: 300 by 200 on a device
    // needing just powers of two gets a 512 by 256 texture.
    int textureWidth = width, textureHeight = height;
    fitTextureSize(textureWidth, textureHeight);
    std::shared_ptr<ImageData> imageData = makeImageData(name, width, height, textureWidth, textureHeight);
    if (!imageData)
        return nullptr;
    imageData->setLastUse(getCreationTime());
    if (clear)
        clearTransparent(*imageData);
    return imageData;
}

std::shared_ptr<ImageData> Renderer::takeImageData(ImageDataMemory& staged)
{
    const int width = staged.getWidth();
    const int height = staged.getHeight();
    // Pixels can be taken over only if the staged picture has no padding and the device would not
    // add any. Where powers of two are needed, 256 by 256 passes, while 300 by 200 is refused
    // below before the back end sees it.
    if (!staged.hasPixels() || !fitsTexture(width, height) || staged.getTextureWidth() != width ||
        staged.getTextureHeight() != height)
        return nullptr;
    int textureWidth = width, textureHeight = height;
    fitTextureSize(textureWidth, textureHeight);
    if (textureWidth != width || textureHeight != height)
        return nullptr;
    std::shared_ptr<ImageData> imageData = makeImageDataFrom(staged);
    if (imageData)
        imageData->setLastUse(getCreationTime());
    return imageData;
}

std::shared_ptr<ImageData> Renderer::makeImageDataFrom(ImageDataMemory& /*staged*/)
{
    return nullptr;
}

std::shared_ptr<ImageData> Renderer::createRenderTarget(const std::string& name, int width, int height,
                                                        bool alpha, bool clear)
{
    if (!fitsTexture(width, height))
        return nullptr;
    int textureWidth = width, textureHeight = height;
    fitTextureSize(textureWidth, textureHeight);
    std::shared_ptr<ImageData> imageData =
        makeRenderTarget(name, width, height, textureWidth, textureHeight, alpha);
    if (!imageData)
        return nullptr;
    imageData->setAlpha(alpha);
    imageData->setLastUse(getCreationTime());
    if (clear)
        clearTransparent(*imageData);
    return imageData;
}

std::shared_ptr<Image> Renderer::createImage(const std::string& name, int width, int height, bool clear)
{
    std::shared_ptr<ImageData> imageData = createImageData(name, width, height, clear);
    return imageData ? std::make_shared<Image>(imageData, 1, 1) : nullptr;
}

std::shared_ptr<Image> Renderer::createRenderImage(const std::string& name, int width, int height)
{
    std::shared_ptr<ImageData> imageData = createRenderTarget(name, width, height, true, false);
    return imageData ? std::make_shared<Image>(imageData, 1, 1) : nullptr;
}

std::shared_ptr<ImageData> Renderer::getBackBufferImage()
{
    return nullptr;
}

void Renderer::prepareBatch(const BatchEntry& /*batch*/) {}

void Renderer::evictResources() {}

void Renderer::updateCursor()
{
    if (m_window)
        m_window->updateCursor();
}

void Renderer::onMessage(const Message& message)
{
    switch (message.getId())
    {
    case MessageId::DisplayChanged:
    case MessageId::Restored:
        resetDevice();
        break;
    case MessageId::MinimizedChanged:
        // Minimising resets the device only in full screen; an ordinary window, or none at all,
        // leaves it as it is.
        if (m_window && m_window->isFullScreen())
            resetDevice();
        break;
    case MessageId::CursorChanged:
        updateCursor();
        break;
    default:
        break;
    }
}

bool Renderer::fitsTexture(int width, int height) const
{
    return width >= 1 && height >= 1 && width <= MAX_TEXTURE_SIDE && height <= MAX_TEXTURE_SIDE;
}

void Renderer::fitTextureSize(int& width, int& height) const
{
    // The longer side decides the square and rounding comes after, so 300 by 200 becomes 300 by
    // 300, or 512 by 512 if powers of two are needed too. With neither limit the size is
    // unchanged. For sides that passed fitsTexture the result never exceeds 1024, itself a power
    // of two.
    if (m_squareTextures)
    {
        int side = std::max(width, height);
        if (m_powerOfTwoTextures)
            side = roundUpToPowerOfTwo(side);
        width = height = side;
    }
    else if (m_powerOfTwoTextures)
    {
        width = roundUpToPowerOfTwo(width);
        height = roundUpToPowerOfTwo(height);
    }
}

// Drops this object's shares only; anything else holding a target or texture keeps it alive.
// Drawing needs setBuffers and setBackBuffer again afterwards.
void Renderer::releaseResources()
{
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
    m_mainContext.reset();
    m_backBuffer.reset();
    m_currentRenderTarget.reset();
    m_currentTexture.reset();
}

// The texts are string literals, so callers may keep the pointer and must not free it.
// ERROR_UNKNOWN and unlisted codes get the default text.
const char* Renderer::getErrorText(int code)
{
    switch (code)
    {
    case ERROR_NONE:
        return "None.";
    case ERROR_LIBRARY_MISSING:
        return "DirectX DLL not found.\nPlease make sure DirectX 9 or higher is installed.";
    case ERROR_NO_WINDOW:
        return "No window handle.";
    case ERROR_NO_CREATE_FUNCTION:
        return "No DirectX create function.";
    case ERROR_REINITIALISATION:
        return "Re-initialization failed.";
    case ERROR_CREATE_OBJECT:
        return "Failed to create a DirectX object.";
    case ERROR_NO_ADAPTER:
        return "Couldn't find any adapters.";
    case ERROR_DISPLAY_MODE:
        return "Getting the current adapter's display mode failed.";
    case ERROR_NO_HARDWARE:
        return "No adapter supports hardware acceleration.\nPlease make DirectX and hardware acceleration "
               "are "
               "enabled on your computer.";
    case ERROR_TEXTURE_SIZE:
        return "No adapter supports the minimum required texture size (1024x1024).";
    case ERROR_NO_FITTING_MODE:
        return "No adapter can provide a fitting display mode.";
    case ERROR_ADAPTER_ID:
        return "Could not read the adapter ID.";
    case ERROR_CREATE_DEVICE:
        return "Failed to create a DirectX device.";
    case ERROR_NULL_DEVICE:
        return "The DirectX device was NULL.";
    case ERROR_NO_PIXEL_FORMAT:
        return "No fitting OpenGL pixel format.";
    case ERROR_NO_CONTEXT:
        return "Failed to create an OpenGL context.";
    case ERROR_EXTENSIONS:
        return "Failed to load the OpenGL extensions.";
    case ERROR_OPENGL_VERSION:
        return "OpenGL 1.2 with rectangle textures of 1024x1024 is required.";
    default:
        return "Unknown error.";
    }
}

// A strip form only counts with its own kind: a line strip in a triangle batch, or a triangle
// strip in a line batch, gives PRIMITIVE_NONE and drawBatch drops it.
Renderer::ePrimitive Renderer::primitiveOf(const BatchEntry& batch)
{
    if (batch.kind == BatchEntry::KIND_TRIANGLES)
    {
        switch (batch.strip)
        {
        case BatchEntry::STRIP_NONE:
            return PRIMITIVE_INDEXED_TRIANGLES;
        case BatchEntry::STRIP_TRIANGLE_STRIP:
            return PRIMITIVE_TRIANGLE_STRIP;
        case BatchEntry::STRIP_TRIANGLE_FAN:
            return PRIMITIVE_TRIANGLE_FAN;
        default:
            return PRIMITIVE_NONE;
        }
    }
    if (batch.kind == BatchEntry::KIND_LINES)
    {
        if (batch.strip == BatchEntry::STRIP_NONE)
            return PRIMITIVE_LINES;
        if (batch.strip == BatchEntry::STRIP_LINE_STRIP)
            return PRIMITIVE_LINE_STRIP;
    }
    return PRIMITIVE_NONE;
}

Renderer::eTextureStage Renderer::textureStageOf(const ImageData* texture)
{
    if (!texture)
        return TEXTURE_STAGE_DIFFUSE;
    return texture->isAlphaMask() ? TEXTURE_STAGE_ALPHA_MASK : TEXTURE_STAGE_MODULATE;
}

void Renderer::setVertexCapacity(int capacity)
{
    // At the minimum of 4 vertices getIndexCapacity gives 6, enough for two triangles. Buffers
    // already in place keep their size until setBuffers installs others.
    m_vertexCapacity = std::clamp(capacity, 4, VertexBuffer::MAX_CAPACITY);
}

int Renderer::getWindowViewWidth() const
{
    return m_window ? m_window->getViewWidth() : 0;
}

int Renderer::getWindowViewHeight() const
{
    return m_window ? m_window->getViewHeight() : 0;
}

int64_t Renderer::getClockTime() const
{
    return m_imageManager ? m_imageManager->getCurrentTime() : 0;
}

int64_t Renderer::getCreationTime() const
{
    return m_imageManager ? m_imageManager->getLastUpdateTime() : 0;
}

void Renderer::setBuffers(std::shared_ptr<VertexBuffer> vertexBuffer,
                          std::shared_ptr<IndexBuffer> indexBuffer)
{
    m_vertexBuffer = std::move(vertexBuffer);
    m_indexBuffer = std::move(indexBuffer);
}

void Renderer::registerImageData(const std::shared_ptr<ImageData>& imageData, bool isTexture)
{
    if (m_imageManager)
        m_imageManager->registerImageData(imageData, isTexture);
}

bool Renderer::isBatchInRange(const BatchEntry& batch) const
{
    if (batch.vertexCount <= 0 || batch.firstVertex < 0 || !batch.vertexBuffer)
        return false;
    // Widened before adding, so that a huge first vertex cannot overflow int and pass. With 40000
    // vertices, a batch of 20 may start at 39980 but not at 39981.
    if (static_cast<long long>(batch.firstVertex) + batch.vertexCount > batch.vertexBuffer->getCapacity())
        return false;
    // Strips, fans and lines use the vertex range alone, so their index fields are not looked at.
    if (primitiveOf(batch) != PRIMITIVE_INDEXED_TRIANGLES)
        return true;
    return batch.indexBuffer && batch.indexCount > 0 && batch.firstIndex >= 0 &&
           static_cast<long long>(batch.firstIndex) + batch.indexCount <= batch.indexBuffer->getCapacity();
}

} // namespace Tovan2
