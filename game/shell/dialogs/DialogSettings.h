#pragma once
// The options dialog: full screen, tutorial hints, music and sound-effect volumes and the current
// player's difficulty. The volumes are heard while the sliders move; OK stores everything, saves
// the settings and switches the window; cancel puts the heard volumes back. It also opens the
// credits.
#include "engine/core/containers/SmartPtr.h"
#include "game/shell/dialogs/DialogCare.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tovan2
{
class Button;
class Slider;
class Sprite;
class Switch;
} // namespace Tovan2

class DialogSettings : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogSettings";
    static constexpr const char* DIALOG_NAME = "DIALOG_SETTINGS";
    static constexpr const char* FULLSCREEN_SWITCH = "SWITCH_FULLSCREEN";
    static constexpr const char* FULLSCREEN_LABEL = "LABEL_FULLSCREEN";
    static constexpr const char* HINTS_SWITCH = "SWITCH_SHOWHINTS";
    static constexpr const char* HINTS_LABEL = "LABEL_SHOWHINTS";
    static constexpr const char* MUSIC_SLIDER = "SLIDER_MUSICVOL";
    static constexpr const char* MUSIC_FILL = "YELLOW_BACK_1";
    static constexpr const char* SOUND_SLIDER = "SLIDER_FXVOL";
    static constexpr const char* SOUND_FILL = "YELLOW_BACK_2";
    // The difficulty switches are this followed by 0, 1 and 2; their labels "LABEL_" before that.
    static constexpr const char* DIFFICULTY_PREFIX = "D";
    static constexpr const char* LABEL_PREFIX = "LABEL_";
    static constexpr int DIFFICULTIES = 3;
    static constexpr const char* CREDITS_BUTTON = "BUTTON_CREDITS";
    static constexpr const char* OK_BUTTON = "BUTTON_OK";
    static constexpr const char* CANCEL_BUTTON = "BUTTON_CANCEL";
    static constexpr const char* CREDITS_DIALOG = "DIALOG_CREDITS";
    // Followed by the level 1 to 5 of the sound slider's value.
    static constexpr const char* SLIDER_SOUND_PREFIX = "SOUND_SLIDER_";
    static constexpr int SLIDER_SOUND_LEVELS = 5;
    // The least time between two samples while the sound slider's knob is held.
    static constexpr uint32_t SLIDER_SOUND_INTERVAL_MS = 500;

    // Milliseconds of a steady clock; only differences are used.
    using Clock = std::function<uint32_t()>;

    explicit DialogSettings(Tovan2::SceneManager* sceneManager = nullptr);
    ~DialogSettings() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game dialog's description, then the widgets set from the window, the settings and the
    // current player, the sliders made live and the buttons bound.
    void set(const Tovan2::LuaVar& description) override;
    // Keeps the full-screen switch to what the window can do, the fills to the knobs, and plays a
    // sample while the sound slider's knob is held.
    void tick(int ms) override;
    // The fills to the knobs, then the game's show hook and fade-in.
    void onShown() override;
    // The engine close's hook: the stored volumes back, then the hide. The close that follows
    // finds the dialog already going, so it fades, says "onHide" and sounds once.
    void onClosed() override;

    // The buttons' actions.
    void apply();
    void cancel();
    void openCredits();

    // The sample level of a slider value: floor(value × 5 / (maximum + 1)) + 1, held within 1 to 5;
    // 0, for no sample, when the value or maximum gives no finite level.
    static int sliderSoundLevel(float value, float maximum);

    // A clock for tests; null takes the platform's.
    void setClock(Clock clock);

    Tovan2::Switch* getFullscreenSwitch() const { return m_fullscreen.get(); }
    Tovan2::Switch* getHintsSwitch() const { return m_hints.get(); }
    Tovan2::Slider* getMusicSlider() const { return m_musicSlider.get(); }
    Tovan2::Slider* getSoundSlider() const { return m_soundSlider.get(); }
    Tovan2::Switch* getDifficultySwitch(int difficulty) const;

    // The class "DialogSettings" (base "DialogCare", registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void setUpWidgets();
    void updateSliderFills();
    void updateFullscreenSwitch();
    void playSliderSound();
    // The stored volumes into the sound manager.
    void restoreVolumes();

    Tovan2::SmartPtr<Tovan2::Switch> m_fullscreen;
    Tovan2::SmartPtr<Tovan2::Switch> m_hints;
    Tovan2::SmartPtr<Tovan2::Slider> m_musicSlider;
    Tovan2::SmartPtr<Tovan2::Slider> m_soundSlider;
    Tovan2::SmartPtr<Tovan2::Sprite> m_musicFill;
    Tovan2::SmartPtr<Tovan2::Sprite> m_soundFill;
    Tovan2::SmartPtr<Tovan2::Switch> m_difficulty[DIFFICULTIES];
    Clock m_clock;
    uint32_t m_tickTime = 0;
    uint32_t m_lastSliderSoundTime = 0;
};
