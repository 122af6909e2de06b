#pragma once
// The small work clock over a world object while timed work runs there: on its face a green sector
// fills and a hand turns once about the centre over the timer's duration. It reads the timer every
// frame and needs nothing else from its owner.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "game/world/sprite/SpriteExt.h"

#include <memory>

class ThresholdSprite;
class Timer;

class ClockSprite : public SpriteExt
{
public:
    // Images of the section "scenegame": the face, the hand, the sector and its grey-level order.
    static constexpr const char* SECTION = "scenegame";
    static constexpr const char* FACE_IMAGE = "CLOCKBG";
    static constexpr const char* POINTER_IMAGE = "CLOCKPOINTER";
    static constexpr const char* FILL_IMAGE = "CLOCKGREEN";
    static constexpr const char* FILL_MASK = "CLOCKTIMER_MASK";
    // In front of every world object of its layer.
    static constexpr float FLOOR = 2000.0f;

    // Shows the timer (shared with the owner, never null); (x, y) is kept as the offset from the
    // owner. The creator places the clock.
    ClockSprite(const std::shared_ptr<Timer>& timer, float x, float y);
    ClockSprite(const ClockSprite&) = delete;
    ClockSprite& operator=(const ClockSprite&) = delete;
    ~ClockSprite() override;

    // The hand and the sector follow the timer's clamped fraction; no frame animation plays.
    void tick(int ms) override;
    // At the owner's position plus the offset, once: the clock does not follow afterwards.
    void updatePosition(Tovan2::GameNode* owner);

    const std::shared_ptr<Timer>& getTimer() const { return m_timer; }
    SpriteExt* getPointer() const { return m_pointer.get(); }
    ThresholdSprite* getFill() const { return m_fill.get(); }
    Tovan2::Point_t<float> getOffset() const { return m_offset; }

private:
    std::shared_ptr<Timer> m_timer;
    Tovan2::SmartPtr<SpriteExt> m_pointer;
    Tovan2::SmartPtr<ThresholdSprite> m_fill;
    Tovan2::Point_t<float> m_offset{0.0f, 0.0f};
};
