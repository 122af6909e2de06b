/*
 * Gives image data its common behaviour: negative sizes become 0, invalidate and revalidate switch
 * the lost flag, and the pixel methods report none until a kind overrides them.
 */
#include "engine/render/image/ImageData.h"

#include <algorithm>

namespace Tovan2
{

ImageData::ImageData(const std::string& name, int width, int height, int textureWidth, int textureHeight)
    : m_name(name), m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_textureWidth(std::max(textureWidth, 0)), m_textureHeight(std::max(textureHeight, 0))
{
}

ImageData::~ImageData()
{
    // The registry is a raw pointer, so it must outlive this object.
    if (m_imageManager)
        m_imageManager->unregisterImageData(this);
}

void ImageData::invalidate()
{
    m_lost = true;
    dropLock();
}

bool ImageData::revalidate()
{
    m_lost = false;
    return true;
}

void ImageData::releaseDevice() {}

bool ImageData::hasPixels() const
{
    return false;
}

uint8_t* ImageData::pixels()
{
    return nullptr;
}

} // namespace Tovan2
