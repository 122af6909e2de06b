#pragma once
// What a frame animation needs of a sprite: its image's frame count and the frame it shows.
// Sprites implement it.
namespace Tovan2
{

class iSpriteFrames
{
public:
    virtual ~iSpriteFrames() = default;

    // The frame count of the sprite's image; 1 without an image.
    virtual int getFrameCount() const = 0;
    virtual int getFrame() const = 0;
    virtual void setFrame(int frame) = 0;
};

} // namespace Tovan2
