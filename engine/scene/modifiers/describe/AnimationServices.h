#pragma once
// What node animation descriptions need of parts of the engine that are not built on this level:
// the sound modifiers with the sounds' lengths, and the current scene that "beginAnimation"
// starts its sequences in. The scene manager and the sound code install their implementation;
// until then the defaults behave as the engine does with sound off and no scene shown.
#include <memory>
#include <string>

namespace Tovan2
{

class iAnimationGroupHost;
class Modifier;

class iAnimationServices
{
public:
    virtual ~iAnimationServices() = default;

    // A modifier that plays the sound of that section; flags 1 loop, 2 run for the sound's length.
    // The default plays nothing and ends at once, as a sound modifier does while sound is off.
    virtual std::shared_ptr<Modifier> makeSoundModifier(const std::string& sound, const std::string& section,
                                                        int flags);
    // The sound's length in ms; the default, like a sound that is off or missing, 0.
    virtual int getSoundLengthMs(const std::string& sound, const std::string& section);
    // The scene whose animation group takes new sequences; the default, none.
    virtual iAnimationGroupHost* getCurrentScene();
};

// The installed services, or the defaults when none are; never null.
iAnimationServices& getAnimationServices();
// Null puts the defaults back. The caller keeps ownership and uninstalls before it dies.
void setAnimationServices(iAnimationServices* services);

} // namespace Tovan2
