#pragma once
// Image data of the Direct3D back end: a managed texture of one level. Its pixels are reached
// through a lock of that level, so pixels() is null unless the image data is locked. Managed
// textures survive a device reset inside the device. Making one touches no device (the renderer
// makes the texture), so the resource loader thread may create it.
#include <cstdint>
#include <memory>

#include "engine/render/image/ImageData.h"
#include "platform/d3d9/Texture.h"

namespace Tovan2
{

class ImageDataD3D : public ImageData
{
public:
    ImageDataD3D(const std::string& name, int width, int height, int textureWidth, int textureHeight,
                 std::shared_ptr<platform::d3d9::Texture> texture);
    ~ImageDataD3D() override;

    // Releases the texture: the pixels are gone with it.
    void invalidate() override;
    void releaseDevice() override;
    // The texture exists and can be locked.
    bool hasPixels() const override;
    uint8_t* pixels() override;
    // The device texture; null when there is none.
    virtual std::shared_ptr<platform::d3d9::Texture> texture();

protected:
    // Level 0, read-only unless writing.
    bool doLock(int flags) override;
    bool doUnlock() override;

    // What a lock handed out; null clears it.
    void setLockedPixels(void* bits, int pitch);
    void releaseTexture();
    const std::shared_ptr<platform::d3d9::Texture>& heldTexture() const { return m_texture; }
    void holdTexture(std::shared_ptr<platform::d3d9::Texture> texture) { m_texture = std::move(texture); }

private:
    std::shared_ptr<platform::d3d9::Texture> m_texture;
    uint8_t* m_lockedPixels = nullptr;
};

} // namespace Tovan2
