#pragma once
// A patient's row of five hearts in the ward: hearts 0 … health are full, the one at the health is
// the big current heart, 5 shows five golden hearts, −1 none. The patient owns the health and
// drives the row; the row also flies bonus hearts in and flashes the gain or loss background.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "game/world/sprite/SpriteExt.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class LuaState;
class PropertyNode;
} // namespace Tovan2

class HeartSprite;
class Patient;

class HealthSprite : public SpriteExt
{
public:
    static constexpr int HEART_COUNT = 5;
    // The health before the first setHealth: outside every range the row acts on.
    static constexpr int NO_HEALTH = 6;
    // In front of the ward's objects.
    static constexpr float FLOOR = 2000.0f;
    static constexpr const char* FLOATER_IMAGE = "BONUS_HEART_FLOATER:minigames";
    static constexpr const char* GAIN_SOUND = "SND_GAIN_1HEART:sound";
    // What the scripts' "animateHealthBackground" flashes.
    static constexpr const char* GAIN_BACKGROUND = "HEALTH_BG_ADD";
    static constexpr const char* GAIN_PARTICLES = "GOT_HEART";
    // The hearts' spacing over a patient, and of a row made by class name.
    static constexpr float PATIENT_SPACING = 15.0f;
    // A flying heart starts this much later than the one before it, and flies this long.
    static constexpr int FLY_STAGGER = 300;
    static constexpr int FLY_TIME = 500;
    // The gain or loss background: fades in, shows, fades out.
    static constexpr int BACKGROUND_FADE_IN = 200;
    static constexpr int BACKGROUND_HOLD = 1000;
    static constexpr int BACKGROUND_FADE_OUT = 400;

    // The hearts stand spacing apart, centred on the row's location.
    explicit HealthSprite(float spacing);
    HealthSprite(const HealthSprite&) = delete;
    HealthSprite& operator=(const HealthSprite&) = delete;
    ~HealthSprite() override;

    // A property node sets up nothing of a row.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    using SpriteExt::loadFromProperties;

    // Shows the health; the heart at a higher old health breaks. Clears the warning flag.
    void setHealth(int health);
    // The current heart restarts its display with the flag stored (setHealth clears it again).
    void setHeartFlag(bool flag);
    // The current heart's fill keeps its lower (1 − f) part; nothing without a current heart.
    void setOverlayClipFraction(float fraction);
    // Starts the current heart's warning once; nothing without a current heart.
    void animateWarning();
    // At the patient's position as the level's view shows it, plus the offsets.
    void followPatient(Patient& patient);
    // A bonus heart flies from a screen point to the row, the index-th of a batch, and commits one
    // heart to the patient when it lands (the patient is held weakly: one gone meanwhile gets
    // nothing). Without a patient the row shows one heart more than it does at the landing.
    void addFlyingHearts(const Tovan2::Point_t<float>& from, int index, Patient* patient);
    // Flashes the background image with the particle library's effect behind the row (or the
    // patient); the patient, held weakly, is told when it ends. Returns the background node.
    Tovan2::SmartPtr<SpriteExt> animateHearts(const std::string& background, const std::string& particles,
                                              Patient* patient);

    // The current heart, when the health is 0 … 4.
    HeartSprite* getCurrentHeart() const;
    HeartSprite* getHeart(int index) const;
    int getHealth() const { return m_health; }
    bool isWarningStarted() const { return m_warningStarted; }
    void setWarningStarted(bool started) { m_warningStarted = started; }
    float getOffsetX() const { return m_offsetX; }
    float getOffsetY() const { return m_offsetY; }
    void setOffset(float x, float y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }

    // The class "HealthSprite" on "SpriteExt" (registered first when missing): "health",
    // "overlayClipFraction", "animateWarning", "addOneFlyingHeart", "animateHealthBackground".
    static void registerLuaClass(Tovan2::LuaState& host);
    // Makes rows of the patients' spacing for the object factory.
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    std::vector<Tovan2::SmartPtr<HeartSprite>> m_hearts;
    int m_health = NO_HEALTH;
    bool m_warningStarted = false;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
};
