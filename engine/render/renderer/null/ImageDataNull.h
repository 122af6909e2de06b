#pragma once
// Image data of the null back end: pixels in memory (texture width × texture height, zeroed), a
// device copy that exists only as the lost flag, and counts of what happened to it, so that tests
// can see the image manager and the renderer at work.
#include <cstdint>
#include <memory>

#include "engine/render/image/ImageData.h"
#include "engine/render/image/RenderTarget.h"

namespace Tovan2
{

class ImageDataNull : public ImageData
{
public:
    ImageDataNull(const std::string& name, int width, int height, int textureWidth, int textureHeight);
    ~ImageDataNull() override;

    void invalidate() override;
    bool revalidate() override;
    void releaseDevice() override;
    bool hasPixels() const override;
    uint8_t* pixels() override;

    int getInvalidateCount() const { return m_invalidations; }
    int getRevalidateCount() const { return m_revalidations; }
    int getReleaseCount() const { return m_releases; }

protected:
    // Fails without a pixel buffer.
    bool doLock(int flags) override;

private:
    std::unique_ptr<uint32_t[]> m_pixels;
    int m_invalidations = 0;
    int m_revalidations = 0;
    int m_releases = 0;
};

// A null image that is also a render target. Drawing into it draws nothing; the renderer records
// which target each call went to.
class ImageDataBufferNull : public ImageDataNull, public iRenderTarget
{
public:
    ImageDataBufferNull(Renderer* renderer, const std::string& name, int width, int height, int textureWidth,
                        int textureHeight);
    ~ImageDataBufferNull() override;

    void beginDraw() override;
    void endDraw() override;
    void releaseSurface() override;
    void createSurface() override;
    // Makes the device copy again when it was dropped.
    bool isReady() override;
    std::shared_ptr<Graphics> createGraphics() override;

    int getBeginDrawCount() const { return m_beginDraws; }
    int getEndDrawCount() const { return m_endDraws; }

private:
    int m_beginDraws = 0;
    int m_endDraws = 0;
};

} // namespace Tovan2
