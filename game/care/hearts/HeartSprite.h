#pragma once
// One heart of a patient's heart row: empty, full, golden, or the big current heart with a fill
// overlay that drains from the top while the heart's time runs out. It keeps no game state: the
// row decides its look.
#include "engine/core/containers/SmartPtr.h"
#include "game/world/sprite/SpriteExt.h"

#include <memory>

namespace Tovan2
{
class Factory;
class LuaState;
class Sprite;
} // namespace Tovan2

class HeartSprite : public SpriteExt
{
public:
    enum eLook : int
    {
        LOOK_CURRENT = 0,
        LOOK_EMPTY = 1,
        LOOK_FULL = 2,
        LOOK_GOLDEN = 3,
    };
    static constexpr const char* SECTION = "icons";
    // Frames 0 empty, 1 full, 2 fill overlay, 3 golden.
    static constexpr const char* HEARTS_IMAGE = "HEALTH_HEARTS";
    static constexpr const char* BIG_HEART_IMAGE = "HEALTH_HEARTS_BIG";
    static constexpr const char* BREAK_IMAGE = "HEALTH_HEART_BREAK:icons";
    static constexpr int BREAK_FRAME_TIME = 150;
    static constexpr int WARNING_FRAME_TIME = 200;
    // The broken heart playing over the heart, a child of it while it plays.
    static constexpr const char* BREAK_NODE_NAME = "heartBreak";

    // Centred on (x, y), empty.
    HeartSprite(float x, float y);
    HeartSprite(const HeartSprite&) = delete;
    HeartSprite& operator=(const HeartSprite&) = delete;
    ~HeartSprite() override;

    // Frames change only through the looks and the animations the row starts.
    void tick(int ms) override;

    // One of the looks; any other number changes nothing.
    void setImage(int look);
    // The sprite's own image setters stay reachable beside the looks.
    using Tovan2::Sprite::setImage;
    // The overlay keeps its lower (1 − f) part; f is not clamped.
    void setFillFraction(float fraction);
    // Stops the animations running on the heart (a break plays on) and shows frame 1.
    void resetDisplay();
    // The broken-heart image plays once over the heart and goes.
    void breakHeart();
    // The heart's frames cycle without end, until its animations are cancelled.
    void animateWarning();

    int getLook() const { return m_look; }
    Tovan2::Sprite* getOverlay() const { return m_overlay.get(); }

    // The class "HeartSprite" on "SpriteExt" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    // Makes hearts at (0, 0) for the object factory.
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    Tovan2::SmartPtr<Tovan2::Sprite> m_overlay;
    int m_look = LOOK_EMPTY;
};
