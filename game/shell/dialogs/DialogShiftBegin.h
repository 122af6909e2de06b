#pragma once
// The card that opens every shift: the room map and a heading zoom in, rest, pop, then shrink, drift
// down and fade out, while a start sound plays and the music is silenced for the moment. The card
// takes itself out of its scene at the end of its animation and then tells the level it was shown
// for ("shiftStartEnd"), which starts the shift proper. Its look comes from its description: the
// sprites "MAP" and "HEAD".
#include "game/shell/dialogs/DialogCare.h"

#include <memory>

namespace Tovan2
{
class Factory;
class ModifierGroup;
class LuaState;
class PropertyNode;
class SceneManager;
} // namespace Tovan2

class DialogShiftBegin : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogShiftBegin";
    static constexpr const char* DIALOG_NAME = "DIALOG_SHIFTBEGIN";
    static constexpr const char* MAP = "MAP";
    static constexpr const char* HEAD = "HEAD";
    static constexpr const char* START_SOUND = "SND_SHIFT_START";
    static constexpr const char* START_SOUND_SECTION = "sound";
    // The level's Lua method that starts the shift once the card is gone.
    static constexpr const char* START_END_METHOD = "shiftStartEnd";

    // The timeline, in ms.
    static constexpr int START_DELAY = 300;
    static constexpr int HEAD_DELAY = 200;
    static constexpr int ARRIVE_FADE = 120;
    static constexpr int ARRIVE_SCALE = 150;
    static constexpr int MAP_REST = 1700;
    static constexpr int HEAD_REST = 1500;
    static constexpr int POP_TIME = 150;
    static constexpr int LEAVE_TIME = 300;
    // The whole card, from the show to its removal.
    static constexpr int CARD_TIME = 2600;
    static constexpr int MUSIC_SILENCE = 2600;
    static constexpr int MUSIC_RETURN = 1500;
    static constexpr float START_SCALE = 2.0f;
    static constexpr float POP_SCALE = 1.05f;
    static constexpr float LEAVE_SCALE = 0.5f;
    static constexpr float LEAVE_DROP = 60.0f;

    explicit DialogShiftBegin(Tovan2::SceneManager* sceneManager = nullptr);
    ~DialogShiftBegin() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The card's animation, in place of the game dialogs' show sound, darkening and fade.
    void onShown() override;
    // While the pause menu stands over it the card waits (its animation, sound and the shift's
    // start with it), and goes on from where it was.
    void setWaiting(bool waiting);

    // The class "DialogShiftBegin" (base "DialogCare", registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    std::weak_ptr<Tovan2::ModifierGroup> m_timeline;
};
