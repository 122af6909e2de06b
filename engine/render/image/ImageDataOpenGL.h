#pragma once
// Image data of the OpenGL back end: the pixels live in memory (texture width × texture height,
// zeroed when made) and are uploaded to an OpenGL texture by the back end at the first bind after
// a change. Making one touches no device, so the resource loader thread may create it.
#include <memory>

#include "engine/render/image/ImageData.h"

namespace Tovan2
{

class ImageDataOpenGL : public ImageData
{
public:
    // Textures have sides of at most 1024; larger requests than this are refused outright.
    static constexpr int MAX_TEXTURE_SIDE = 4096;

    // An empty or oversized texture, or one whose memory cannot be had, gets no pixel buffer:
    // hasPixels is then false and every lock fails.
    ImageDataOpenGL(const std::string& name, int width, int height, int textureWidth, int textureHeight);
    ~ImageDataOpenGL() override;

    bool hasPixels() const override;
    uint8_t* pixels() override;

    // The pixels changed since the last upload.
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // The OpenGL texture name, made by the back end at the first bind and shared by every owner;
    // the back end's deleter frees it with the last one. Since image data may die on the loader
    // thread, that deleter must hand the deletion to the thread that owns the context.
    const std::shared_ptr<unsigned int>& getTextureName() const { return m_textureName; }
    void setTextureName(std::shared_ptr<unsigned int> name) { m_textureName = std::move(name); }

protected:
    bool doLock(int flags) override;

private:
    std::unique_ptr<uint32_t[]> m_pixels;
    std::shared_ptr<unsigned int> m_textureName;
    bool m_changed = true;
};

} // namespace Tovan2
