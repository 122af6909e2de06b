#pragma once
// The blood pressure minigame: each press of the pump lifts the gauge's needle a little, and it
// sinks slowly between presses. Near the end of the scale the valve opens: the pump stops, the air
// hisses out and the needle sinks faster, twitching once at each of level + 1 secret angles (the
// gauge shakes, a tick sounds). The scale is cut into sectors with a checkbox each on the dial;
// for every twitch the player checks the box of the sector it happened in. A right box pays a
// reward, a wrong one a cross; with a wrong answer the game ends 1.5 s after the last one and the
// right boxes left blink. The first play walks the player through one reading with the resident's
// messages. Its Lua class is "BloodPressure".
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/bloodpressure/BloodPressureGauge.h"

#include <array>
#include <memory>
#include <string>

namespace Tovan2
{
class Button;
class Factory;
class LuaState;
class Modifier;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

class BloodPressure : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "BloodPressure";
    static constexpr const char* PUMP_COMMAND = "PUMP";
    static constexpr const char* CHECK_COMMAND = "CHECK";
    static constexpr const char* CHECKBOX_IMAGE = "BLOODPRESSURE_CHECKBOX:minigames";
    static constexpr const char* CHECKMARK_IMAGE = "BLOODPRESSURE_CHECKMARK:minigames";
    static constexpr const char* CROSS_IMAGE = "BLOODPRESSURE_CROSS:minigames";
    static constexpr const char* PUMP_SOUND = "SND_PUMP_PRESSED:sound";
    static constexpr const char* TWITCH_SOUND = "SND_NEEDLE_TWITCH:sound";
    static constexpr const char* RELEASE_SOUND = "SND_PRESSURE_RELEASE:sound";
    // The sound manager's loop the hiss is filed under.
    static constexpr const char* RELEASE_LOOP = "minigame";
    static constexpr const char* TUTORIAL_TEXT_PREFIX = "MINIGAME_BLOODPRESSURE_TUT";
    static constexpr const char* PUMP_ARROW = "BLOODPRESSURE_TUT1";
    static constexpr const char* LAMP_ARROW = "BLOODPRESSURE_TUT2";
    static constexpr int PUMP_HINT = 18;
    static constexpr int IDLE_HINT_MS = 4000;
    static constexpr int FAIL_DELAY_MS = 1500;
    static constexpr int SHAKE_MS = 200;
    static constexpr float SHAKE_AMPLITUDE = 2.0f;
    static constexpr int BLINK_FRAME_MS = 170;
    static constexpr int BLINK_LOOPS = 4;
    // The resident's balloon, above the resident as in the other minigames.
    static constexpr int MESSAGE_X = 704;
    static constexpr int MESSAGE_Y = 43;
    static constexpr int NO_TUTORIAL = 2147483647;
    // Frames of the valve lamp.
    static constexpr int LAMP_OFF = 0;
    static constexpr int LAMP_PUMPED = 1;
    static constexpr int LAMP_OPEN = 2;

    BloodPressure();
    // The hiss stops and the tutorial's arrows go.
    ~BloodPressure() override;

    // ---- the minigame's operations ----

    // The base's configuration, then the speeds, the pump's range, the children, the scale and the
    // checkboxes on the dial; refused when they cannot make a playable gauge.
    bool init(const Tovan2::LuaVar& description) override;
    // The base's level; refused when the sectors cannot hold level + 1 readings.
    void setLevel(int value) override;
    // The base's handling, then the pump and the checkboxes.
    void onCommand(const std::string& command, Tovan2::GameNode* sender) override;
    // The base's clock, then the needle, the twitches, the hover mark and the cuff.
    void tick(int ms) override;
    // The base's show, then the patient's gauge and the secret readings.
    void onShown() override;
    // The right boxes left unchecked blink in the failure animation.
    void attachEndAnimation(const std::shared_ptr<Tovan2::ModifierGroup>& group) override;
    // The base's start, the pump's place in the log, then the tutorial's first page.
    void start() override;
    // The base's finish; the hiss, the pump hint and its idle clock stop.
    void finish() override;
    void onClosed() override;
    void beginTutorial() override;
    void onResidentClick(const std::string& button, const std::string& messageId) override;

    // ---- input ----

    // Remembers the pointer for the hover mark, then the dialog's own handling.
    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    // A press on the dial's ring checks the box of the sector it points at, then the dialog's own.
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;

    // One press of the pump (what its button sends).
    void pump();
    // The sender's box answers the next reading.
    void check(Tovan2::GameNode* sender);
    // The box of the sector a screen point on the dial's ring points at; null when none.
    Tovan2::Button* boxAt(float x, float y) const;

    // ---- state ----

    const BloodPressureScale& getScale() const { return m_scale; }
    int getCheckCount() const { return m_scale.count; }
    float getNeedleAngle() const { return m_needleAngle; }
    void setNeedleAngle(float angle) { m_needleAngle = angle; }
    float getPumpAngleMin() const { return m_pumpAngleMin; }
    float getPumpAngleMax() const { return m_pumpAngleMax; }
    float getAngleDecreaseUp() const { return m_angleDecreaseUp; }
    float getAngleDecreaseDown() const { return m_angleDecreaseDown; }
    bool isPumping() const { return m_pumping; }
    bool isReleasePlaying() const { return m_releasePlaying; }
    int getIdleTimer() const { return m_idleTimer; }
    int getTutorialPhase() const { return m_tutorialPhase; }
    int getReadingCount() const { return getLevel() + 1; }
    int getTargetCheck(int reading) const;
    float getTargetAngle(int reading) const;
    int getAnswer(int i) const;
    // The leading answers given.
    int answeredCount() const;
    Tovan2::Button* getCheckbox(int i) const;
    Tovan2::Button* getPump() const { return m_pumpButton.get(); }
    Tovan2::Sprite* getArrow() const { return m_arrow.get(); }
    Tovan2::Sprite* getGauge() const { return m_gauge.get(); }
    Tovan2::Sprite* getLight() const { return m_light.get(); }
    Tovan2::Sprite* getArmband() const { return m_armband.get(); }
    Tovan2::Sprite* getMark() const { return m_mark.get(); }
    // The centre of the sprite's picture on the screen.
    static Tovan2::Point_t<float> screenCentre(Tovan2::Sprite* sprite);

    // The class "BloodPressure" on "MiniGame" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    std::vector<TutorialNeed> tutorialNeeds() const override;
    std::string tutorialWaitsOnGame() const override;
    void onTutorialAbandoned() override;

private:
    bool findGaugeChildren();
    bool makeCheckboxes(const Tovan2::LuaVar& description);
    void preparePlay();
    void openValve();
    void moveNeedle(int ms);
    void updateHoverMark();
    void twitchesPassed();
    void backAtRest();
    void updateCuff();
    void startReleaseLoop();
    void stopReleaseLoop();
    void idleHint(int ms);
    void setBoxesInput(bool on);
    // For whoever drives the game from outside: from now on a click on a box answers.
    void logBoxesOpen() const;
    void enableOpenBoxes();
    // ---- the tutorial ----
    void showPage(int page, int value, bool withOk);
    void placePumpArrow();
    void restartTutorial();
    void resumeAfterTutorial();
    void removeTutorialArrows(bool animated);

    BloodPressureScale m_scale;
    float m_pumpAngleMin = 0.0f;
    float m_pumpAngleMax = 0.0f;
    int m_idleTimer = 0;
    float m_angleDecreaseUp = 0.0f;
    float m_angleDecreaseDown = 0.0f;
    std::array<float, BloodPressureGauge::MAX_READINGS> m_targetAngles{};
    std::array<int, BloodPressureGauge::MAX_READINGS> m_answers{};
    std::array<int, BloodPressureGauge::MAX_READINGS> m_targetChecks{};
    std::array<bool, BloodPressureGauge::MAX_READINGS> m_passed{};
    float m_needleAngle = BloodPressureGauge::REST_ANGLE;
    bool m_pumping = true;
    bool m_prepared = false;
    bool m_releasePlaying = false;
    Tovan2::SmartPtr<Tovan2::Sprite> m_arrow;
    Tovan2::SmartPtr<Tovan2::Sprite> m_arrowShadow;
    Tovan2::SmartPtr<Tovan2::Sprite> m_gauge;
    Tovan2::SmartPtr<Tovan2::Sprite> m_checkBack;
    Tovan2::SmartPtr<Tovan2::Sprite> m_light;
    Tovan2::SmartPtr<Tovan2::Sprite> m_armband;
    Tovan2::SmartPtr<Tovan2::Button> m_pumpButton;
    Tovan2::SmartPtr<Tovan2::Sprite> m_mark;
    Tovan2::ROVodiru<Tovan2::SmartPtr<Tovan2::Button>> m_checkboxes;
    int m_tutorialPhase = NO_TUTORIAL;
    // The endless shake of the tutorial's first twitch, ended by its OK.
    std::weak_ptr<Tovan2::Modifier> m_endlessShake;
    Tovan2::Point_t<float> m_pointer{-1.0f, -1.0f};
};
