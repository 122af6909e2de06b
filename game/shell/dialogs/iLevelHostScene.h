#pragma once
// A scene that hosts a shift's level and lends it to the dialogs shown over it: a dialog that
// paused the level (the hint) gives its pause back through the scene, which keeps the count.
class Level;

class iLevelHostScene
{
public:
    virtual ~iLevelHostScene() = default;

    // The level the scene hosts; null without one.
    virtual Level* getHostedLevel() const = 0;
    // Gives back one pause of the hosted level; nothing without one.
    virtual void resumeLevel() = 0;
};
