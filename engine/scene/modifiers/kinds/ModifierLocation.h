#pragma once
// The base of the modifiers that move their client over time. It knows which coordinates to set,
// how to put a position onto the client (a setter that game objects may replace), and how to turn
// a speed into a duration. Motion modifiers move only a client set on them directly, never the
// client of an enclosing group.
#include "engine/scene/modifiers/ModifierFraction.h"

#include <functional>

namespace Tovan2
{

class GameNode;

class ModifierLocation : public ModifierFraction
{
public:
    // Receives the client (null without one), the position and the two move flags.
    using PositionSetter = std::function<void(GameNode* node, float x, float y, bool moveX, bool moveY)>;

    ModifierLocation(const EasingFunctions& easing, int repeatCount, float x, float y, int durationMs);

    // With a speed above 0: duration := length ÷ speed, rounded, once. No group client is taken.
    void onStart() override;
    // The length of the motion in pixels.
    virtual double pathLength() = 0;

    // Hands the position to the setter with the modifier's own client.
    void moveTo(float x, float y);

    // setX when move x, setY when move y; nothing without a node.
    static void defaultSetter(GameNode* node, float x, float y, bool moveX, bool moveY);

    float getStartX() const { return m_startX; }
    float getStartY() const { return m_startY; }
    bool getMoveX() const { return m_moveX; }
    bool getMoveY() const { return m_moveY; }
    void setMoveX(bool move) { m_moveX = move; }
    void setMoveY(bool move) { m_moveY = move; }
    // Pixels per millisecond; 0 or less means the duration stands.
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    void setPositionSetter(PositionSetter setter) { m_setter = std::move(setter); }

protected:
    void setStart(float x, float y)
    {
        m_startX = x;
        m_startY = y;
    }

private:
    float m_startX;
    float m_startY;
    bool m_moveX = true;
    bool m_moveY = true;
    float m_speed = -1.0f;
    PositionSetter m_setter;
};

} // namespace Tovan2
