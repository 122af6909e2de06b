#pragma once
// A frame cut out of image data: a pixel rectangle of it, the same rectangle in texture
// coordinates, and the frame's drawing offset. The frame operations take positions inside the
// frame (its pixel rectangle's origin is added) and lock the image data involved themselves:
// false when a lock fails or a block would leave its texture.
#include <cstdint>
#include <memory>

#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/object/Interface.h"

namespace Tovan2
{

class ImageData;

// Scripts get a frame as its address, which may come back wherever an object is taken and is then
// read as an Interface: a frame is one (its only base, so both addresses are the same).
class ImageFrame : public Interface
{
public:
    // The texture rectangle is the pixel rectangle divided by the texture size.
    ImageFrame(const Point_t<float>& offset, const Rectangle_t<int>& pixelRect,
               std::shared_ptr<ImageData> imageData);
    ~ImageFrame() override;

    const std::shared_ptr<ImageData>& getImageData() const { return m_imageData; }
    const Rectangle_t<float>& getTextureRect() const { return m_textureRect; }
    const Rectangle_t<int>& getPixelRect() const { return m_pixelRect; }
    const Point_t<float>& getOffset() const { return m_offset; }
    void setOffset(const Point_t<float>& offset) { m_offset = offset; }

    // The address of the frame's pixel (x, y) in locked data; null when there is no pixel there.
    uint32_t* getPixelAddress(int x, int y) const;

    // Copies width × height pixels from this frame's origin to (x, y) of the destination frame.
    // The two may share their image data, even overlapping.
    bool copyTo(int width, int height, const ImageFrame& destination, int x, int y) const;
    // Sets the pixels to the packed ARGB colour.
    bool fill(uint32_t color, int x, int y, int width, int height) const;
    // Raises the destination's alpha to this frame's wherever it is lower; colours stay.
    bool mergeAlphaFrom(int width, int height, const ImageFrame& destination, int x, int y) const;
    // Blends this frame's pixels into the destination by their alpha times the factor (0 to 1),
    // keeping the destination's alpha. A factor of 0 changes nothing.
    bool blendFrom(int width, int height, const ImageFrame& destination, int x, int y, float factor) const;

    // The frame spans its texture horizontally (vertically): the texture rectangle starts at 0
    // and is 1 wide (high), within 0.001.
    bool coversTextureX() const;
    bool coversTextureY() const;

private:
    std::shared_ptr<ImageData> m_imageData;
    Rectangle_t<float> m_textureRect;
    Rectangle_t<int> m_pixelRect;
    Point_t<float> m_offset;
};

} // namespace Tovan2
