#pragma once
// The ultrasound minigame: the player searches the patient's belly for the baby's heartbeat. The
// picture of the inside of the belly ("WORLD") follows the hidden mouse pointer, clipped to the
// screen ("BACK"), while a fixed window ("VIEW") shows what lies under the probe. The baby
// ("BABY") moves as the description's script makes it. While the baby's origin lies in the window
// the heartbeat shows on the beat display ("BEAT") and sounds in a loop; every heartDuration
// milliseconds of heartbeat in view (summed over separate finds) pay one reward. An arrow in the
// window blinks towards the baby while it lies off the screen, and two labels ("X", "Y") show the
// probe's running coordinates. The screen switches on at the start and off after the last reward.
// The first play walks through one find with the resident's messages. Its Lua class is
// "UltraSound".
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "engine/scene/input/CursorRequest.h"
#include "game/minigames/MiniGame.h"
#include "game/world/timer/Timer.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Factory;
class Label;
class LuaState;
class ModifierBlink;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

class UltraSound : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "UltraSound";
    static constexpr const char* BEAT_IMAGE = "ULTRASOUND_BEAT:minigames";
    static constexpr const char* BEAT_STATIC_IMAGE = "ULTRASOUND_BEAT_STATIC:minigames";
    static constexpr const char* HEARTBEAT_SOUND = "SND_FETUS_HEARTBEAT";
    // The key the heartbeat's looping channel is kept under in its sound.
    static constexpr const char* LOOP_KEY = "minigame";
    static constexpr const char* HEART_DURATION_KEY = "heartDuration";
    static constexpr int DEFAULT_HEART_DURATION_MS = 1000;
    // The window's cursor id that has no shape: the probe stands in for the pointer.
    static constexpr int32_t HIDDEN_CURSOR_ID = 8;
    // The running coordinates are the belly picture's place times this.
    static constexpr double COORDINATE_FACTOR = 17.3141;
    static constexpr const char* FIRST_TUTORIAL_TEXT = "MINIGAME_ULTRASOUND_TUT1";
    static constexpr const char* FOUND_TUTORIAL_TEXT = "MINIGAME_ULTRASOUND_TUT2";
    static constexpr const char* LOST_TUTORIAL_TEXT = "MINIGAME_ULTRASOUND_TUT3";
    static constexpr const char* LAST_TUTORIAL_TEXT = "MINIGAME_ULTRASOUND_TUT4";
    // The resident's balloon, clear of the screen.
    static constexpr int MESSAGE_X = 671;
    static constexpr int MESSAGE_Y = 210;
    static constexpr int ARROW_BLINK_IN_MS = 100;
    static constexpr int ARROW_BLINK_OUT_MS = 600;
    static constexpr int SWITCH_ON_MS = 170;
    static constexpr int SWITCH_OFF_DELAY_MS = 600;
    static constexpr int SWITCH_OFF_MS = 100;
    // A new pointer point is told once the one told last is this far off.
    static constexpr float LOG_DISTANCE = 8.0f;

    UltraSound();
    // The cursor shows again and the heartbeat stops.
    ~UltraSound() override;

    // ---- the minigame's operations ----

    // The base's configuration, the ten named children and "heartDuration" (absent: 1000 ms);
    // refused (logged) when a child is missing or the duration is not a whole number.
    bool init(const Tovan2::LuaVar& description) override;
    // The base's show, then the opening: the belly picture clipped to the screen, the arrow
    // blinking, the flash shrunk, the heartbeat's clock stopped and the script's "initGame".
    void onShown() override;
    // The base's start, the switch-on animation, then the tutorial's first page.
    void start() override;
    // The base's clock, then the coordinates, the search for the baby, the arrow, the cursor and the
    // heartbeat's sound.
    void tick(int ms) override;
    // The base's heading; from here on the cursor may hide.
    void showHeading() override;
    void onHidden() override;
    void onClosed() override;
    // The base's handling; the OK on the last tutorial page ends the tutorial with its reward.
    void onResidentClick(const std::string& button, const std::string& messageId) override;

    // ---- input: never consumed, so the dialog's buttons keep theirs ----

    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    // Nothing: the probe only moves (the scripts' "onMouseDown" is not called either).
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    // The probe moved to a screen point: the belly picture follows it (mirrored with "inverse").
    void moveTo(float x, float y);
    // The tutorial step; nothing outside the tutorial.
    void showTutorialStep(int step);

    // ---- state ----

    Tovan2::Sprite* getWorld() const { return m_world.get(); }
    Tovan2::Sprite* getView() const { return m_view.get(); }
    Tovan2::Sprite* getBaby() const { return m_baby.get(); }
    Tovan2::Sprite* getArrow() const { return m_arrow.get(); }
    Tovan2::Sprite* getBeat() const { return m_beat.get(); }
    Tovan2::Sprite* getOff() const { return m_off.get(); }
    Tovan2::Sprite* getLight() const { return m_light.get(); }
    Tovan2::Sprite* getFlash() const { return m_flash.get(); }
    Tovan2::Label* getLabelX() const { return m_labelX.get(); }
    Tovan2::Label* getLabelY() const { return m_labelY.get(); }
    const Tovan2::CursorRequest& getHideCursor() const { return m_hideCursor; }
    const Timer& getHeartTimer() const { return m_heartTimer; }
    bool isOpened() const { return m_opened; }
    bool isHeartbeatPlaying() const { return m_heartbeatPlaying; }
    // Whether the baby's origin lay in the window in the last frame of play.
    bool isFound() const { return m_found; }
    // The screen point the pointer goes to for the baby's origin to come to the window's origin.
    Tovan2::Point_t<float> pointerForBaby();
    // The arrow's turn towards a screen point p from the window's origin q: 0 straight up, π/2
    // straight to the right.
    static float arrowAngle(const Tovan2::Point_t<float>& p, const Tovan2::Point_t<float>& q);

    // The class "UltraSound" on "MiniGame" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    // The base's reasons, then a heartbeat that never pays: its duration is not above 0.
    std::string tutorialCannotGoOn() override;
    std::vector<TutorialNeed> tutorialNeeds() const override;
    std::string tutorialWaitsOnGame() const override;

private:
    bool findScreen();
    void clipWorld();
    void switchOn();
    void switchOff();
    // Whether the minigame's Lua field "inverse" holds a true value.
    bool isInverse();
    void updateLabels();
    void updateArrow(const Tovan2::Point_t<float>& baby);
    // The cursor hides while play is on and the pointer (at the screen point) is over the screen.
    void updateCursor();
    void notePointer(float x, float y);
    void updateHeartbeatSound();
    void stopHeartbeat();
    void releaseCursor();
    // For whoever drives the game from outside: where the pointer brings the baby into view, written
    // when it is news (see the definition).
    void logPointer(bool found);

    Tovan2::SmartPtr<Tovan2::Sprite> m_world;
    Tovan2::SmartPtr<Tovan2::Sprite> m_view;
    Tovan2::SmartPtr<Tovan2::Sprite> m_baby;
    Tovan2::SmartPtr<Tovan2::Sprite> m_arrow;
    Tovan2::SmartPtr<Tovan2::Sprite> m_beat;
    Tovan2::SmartPtr<Tovan2::Sprite> m_off;
    Tovan2::SmartPtr<Tovan2::Sprite> m_light;
    Tovan2::SmartPtr<Tovan2::Sprite> m_flash;
    Tovan2::SmartPtr<Tovan2::Label> m_labelX;
    Tovan2::SmartPtr<Tovan2::Label> m_labelY;
    Tovan2::CursorRequest m_hideCursor;
    // The probe stands in for the pointer only over the machine's screen: over the time bar, the
    // card or the help button the player sees the pointer.
    bool m_pointerOverScreen = false;
    bool m_opened = false;
    Timer m_heartTimer{0, 0};
    bool m_heartbeatPlaying = false;
    bool m_found = false;
    std::shared_ptr<Tovan2::ModifierBlink> m_arrowBlink;
    // The point told last, and where the womb stood then (it follows the pointer); whether it was
    // told since the baby was last in view.
    Tovan2::Point_t<float> m_loggedPointer;
    Tovan2::Point_t<float> m_worldWhenLogged;
    bool m_pointerLogged = false;
    bool m_pointerEverLogged = false;
};
