/*
 * Steps a sprite through a range of frames as time adds up. onStart fills in an open range, tick
 * turns elapsed time into calls of step, and step works out the next frame and counts the passes.
 * The current frame is not stored here: tick reads it back from the sprite, so playback goes on
 * from whatever frame the sprite shows. finish leaves the sprite on the end frame of the pass then
 * running.
 */
#include "engine/scene/modifiers/kinds/ModifierFrame.h"

#include "engine/core/node/GameNode.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/modifiers/kinds/iSpriteFrames.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Tovan2
{

// The order must match eDirection: a name's index is stored as the direction, and toString uses
// the direction as an index. The null ends the list.
const char* const ModifierFrame::directionNames[] = {"forward", "backward", nullptr};

ModifierFrame::ModifierFrame()
{
    setLuaClass("ModifierFrame");
}

// The frame time of 0 makes the first tick finish, and with start and end equal both of its writes
// show this frame.
ModifierFrame::ModifierFrame(int frame) : ModifierFrame(0, frame, frame, 1, Forward, false) {}

ModifierFrame::ModifierFrame(int frameTimeMs, int loopCount, int frameDirection, bool pingPong)
    : ModifierFrame(frameTimeMs, -1, -1, loopCount, frameDirection, pingPong)
{
}

ModifierFrame::ModifierFrame(int frameTimeMs, int startFrame, int endFrame, int loopCount, int frameDirection,
                             bool pingPong)
    : m_loopCount(loopCount), m_frameTime(frameTimeMs), m_startFrame(startFrame), m_endFrame(endFrame),
      m_frameDirection(frameDirection), m_pingPong(pingPong ? 1 : 0)
{
    setLuaClass("ModifierFrame");
}

std::shared_ptr<ModifierFrame> ModifierFrame::create(int frame, GameNode* sprite)
{
    auto modifier = std::make_shared<ModifierFrame>(frame);
    modifier->setClient(sprite);
    return modifier;
}

void ModifierFrame::loadFromLua(const LuaVar& description)
{
    description.readInt("loopCount", m_loopCount);
    description.readInt("frameTime", m_frameTime);
    const int direction = description.readEnum("frameDirection", directionNames);
    // A negative result stands for no known name and leaves the direction as it was.
    if (direction >= 0)
        m_frameDirection = direction;
}

void ModifierFrame::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    if (PropertyValuePtr value = node->getValue("loopcount"))
        m_loopCount = value->toInt();
    if (PropertyValuePtr value = node->getValue("frametime"))
        m_frameTime = value->toInt();
    m_frameDirection = node->getEnum("framedirection", directionNames, m_frameDirection);
}

void ModifierFrame::setClient(GameNode* node)
{
    Modifier::setClient(node);
    // A node without frames still becomes the client, but leaves no sprite, and tick then finishes
    // at once.
    GameNode* spriteNode = dynamic_cast<iSpriteFrames*>(node) ? node : nullptr;
    m_sprite = spriteNode;
    m_spriteIdentity = spriteNode;
}

void ModifierFrame::clearClient()
{
    Modifier::clearClient();
    m_sprite = nullptr;
    m_spriteIdentity = nullptr;
}

void ModifierFrame::clientDestroyed(GameNode* node)
{
    // Compared by plain address, which needs no live reference; m_spriteIdentity is never
    // dereferenced.
    if (node && node == m_spriteIdentity)
    {
        m_sprite = nullptr;
        m_spriteIdentity = nullptr;
        setRemoved(true);
    }
    Modifier::clientDestroyed(node);
}

iSpriteFrames* ModifierFrame::sprite() const
{
    return dynamic_cast<iSpriteFrames*>(m_sprite.lock().get());
}

void ModifierFrame::onStart()
{
    Modifier::onStart();
    if (m_startFrame != -1)
        return;
    iSpriteFrames* frames = sprite();
    // At least 1, so the range stays valid without a sprite or frames. Eight frames give 0 to 7
    // forwards and 7 to 0 backwards.
    const int count = std::max(frames ? frames->getFrameCount() : 1, 1);
    m_startFrame = m_frameDirection == Backward ? count - 1 : 0;
    m_endFrame = m_frameDirection == Backward ? 0 : count - 1;
}

bool ModifierFrame::step(int& n)
{
    if (n == m_endFrame)
    {
        // The count includes the pass now ending, so 1 means it was the last. A count of 0 or less
        // is never lowered and loops without end.
        if (m_loopCount == 1)
            return false;
        if (m_loopCount > 0)
            --m_loopCount;
        if (!m_pingPong)
        {
            n = m_startFrame;
            return true;
        }
        // Turning round swaps the ends and moves on at once, so the end frame is not played twice.
        // With 0 to 3 and two passes the frames are 0 1 2 3 2 1 0: each direction uses up one
        // pass.
        const int oldStart = m_startFrame;
        std::swap(m_startFrame, m_endFrame);
        if (m_frameDirection == Forward)
        {
            m_frameDirection = Backward;
            n = n == 0 ? oldStart : n - 1;
        }
        else
        {
            m_frameDirection = Forward;
            n = n < oldStart ? n + 1 : m_startFrame;
        }
        return true;
    }
    // The frame may lie outside the range. Forwards, one past the end goes on at 0; backwards, one
    // below the end counts down to 0 and then jumps to it: with end 5, frame 2 runs 2, 1, 0, 5.
    if (m_frameDirection == Forward)
        n = n < m_endFrame ? n + 1 : 0;
    else
        n = n > m_endFrame || n > 0 ? n - 1 : m_endFrame;
    return true;
}

int ModifierFrame::tick(int ms)
{
    iSpriteFrames* frames = sprite();
    // Without a sprite there is nothing to play; waiting for one would never end.
    if (!frames)
    {
        finish();
        return ms;
    }
    // A frame time of 0 shows the start frame at once; a negative one would step without end.
    if (m_frameTime <= 0)
    {
        frames->setFrame(m_startFrame);
        finish();
        return ms;
    }
    if (m_firstTick)
    {
        frames->setFrame(m_startFrame);
        m_firstTick = false;
    }
    int n = frames->getFrame();
    int64_t elapsed = static_cast<int64_t>(m_frameElapsed) + ms;
    // A long tick takes several steps but shows only the last frame. At 100 ms a frame, 70 ms
    // carried over and a tick of 250 make 320: three steps, with 20 kept for the next tick.
    while (elapsed >= m_frameTime)
    {
        elapsed -= m_frameTime;
        if (!step(n))
        {
            m_frameElapsed = static_cast<int>(elapsed);
            finish();
            // step refuses only after the end frame has had its full time. With 80 ms carried, 100
            // a frame and a tick of 50, 30 ms are handed on.
            return static_cast<int>(std::min<int64_t>(ms, elapsed));
        }
    }
    m_frameElapsed = static_cast<int>(elapsed);
    frames->setFrame(n);
    return -1;
}

void ModifierFrame::finish()
{
    Modifier::finish();
    iSpriteFrames* frames = sprite();
    if (!frames)
        return;
    // An end still at -1, as before onStart has decided the range, is read as the last frame.
    frames->setFrame(m_endFrame == -1 ? frames->getFrameCount() - 1 : m_endFrame);
}

std::string ModifierFrame::toString() const
{
    std::string text = Modifier::toString();
    if (iSpriteFrames* frames = sprite())
    {
        const int end = m_endFrame == -1 ? frames->getFrameCount() - 1 : m_endFrame;
        text += "[" + std::to_string(m_startFrame) + " -> " + std::to_string(end) + "]";
    }
    else
        text += "[?? -> ??]";
    // step lowers the count, so this shows the passes left, the running one included.
    if (m_loopCount > 1)
        text += "x" + std::to_string(m_loopCount);
    else if (m_loopCount < 0)
        text += " looped";
    // A direction outside the enum is printed as a number, since it must not index the names.
    const bool named = m_frameDirection == Forward || m_frameDirection == Backward;
    return text + " " + (named ? directionNames[m_frameDirection] : std::to_string(m_frameDirection));
}

} // namespace Tovan2
