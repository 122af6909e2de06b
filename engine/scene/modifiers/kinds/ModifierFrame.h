#pragma once
// Plays the image frames of a sprite: a range of frames, one per frame time, forwards or
// backwards, looping a number of times or for ever, optionally turning round at each end of the
// range. The range, when not given, is decided when the modifier starts: the whole image.
#include "engine/core/containers/WeakRef.h"
#include "engine/scene/modifiers/Modifier.h"

#include <memory>
#include <string>

namespace Tovan2
{

class iSpriteFrames;
class SharedFactory;

class ModifierFrame : public Modifier
{
public:
    enum eDirection
    {
        Forward = 0,
        Backward = 1,
    };
    // The names of the directions, as the description key "frameDirection" gives them.
    static const char* const directionNames[];

    // Forever, 100 ms a frame, forwards, the range decided at start.
    ModifierFrame();
    // Shows one frame and is done in its first tick.
    explicit ModifierFrame(int frame);
    ModifierFrame(int frameTimeMs, int loopCount, int frameDirection, bool pingPong);
    ModifierFrame(int frameTimeMs, int startFrame, int endFrame, int loopCount, int frameDirection,
                  bool pingPong);

    // A one-frame modifier with the sprite node as client.
    static std::shared_ptr<ModifierFrame> create(int frame, GameNode* sprite);

    // Only "loopCount", "frameTime" and "frameDirection"; none of the modifier's own keys.
    void loadFromLua(const LuaVar& description) override;
    // "loopcount", "frametime" and "framedirection".
    void loadFromProperties(const PropertyNode* node) override;
    // Keeps a weak reference to the node's frames beside the client.
    void setClient(GameNode* node) override;
    void clearClient() override;
    // The sprite's death also removes the modifier.
    void clientDestroyed(GameNode* node) override;
    // Inherits a group's client, then decides an open range from the sprite's frame count.
    void onStart() override;
    int tick(int ms) override;
    // Shows the end frame.
    void finish() override;
    std::string toString() const override;

    int getLoopCount() const { return m_loopCount; }
    int getFrameTime() const { return m_frameTime; }
    int getStartFrame() const { return m_startFrame; }
    int getEndFrame() const { return m_endFrame; }
    int getFrameDirection() const { return m_frameDirection; }
    bool isPingPong() const { return m_pingPong != 0; }

    // The class "ModifierFrame" (base "Modifier").
    static void registerLuaClass(LuaState& host);
    static std::shared_ptr<SharedFactory> createFactory();

private:
    // The live sprite's frames; null without one.
    iSpriteFrames* sprite() const;
    // One step from frame n; false when the last pass has ended.
    bool step(int& n);

    WeakRef<GameNode> m_sprite;
    const GameNode* m_spriteIdentity = nullptr;
    int m_loopCount = -1;
    int m_frameTime = 100;
    int m_startFrame = -1;
    int m_endFrame = -1;
    int m_frameElapsed = 0;
    int m_frameDirection = Forward;
    int m_pingPong = 0;
    bool m_firstTick = true;
};

} // namespace Tovan2
