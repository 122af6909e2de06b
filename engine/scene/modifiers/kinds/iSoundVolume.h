#pragma once
// What a volume fade needs of a playing sound node. Sound nodes implement it.
namespace Tovan2
{

class iSoundVolume
{
public:
    virtual ~iSoundVolume() = default;

    virtual float getVolume() const = 0;
    virtual void setVolume(float volume) = 0;
    // Drops one user of the sound; the last user stops it.
    virtual void stopOnce() = 0;
};

} // namespace Tovan2
