#pragma once
// The dialog that creates a player profile, opened as "new_player": a name field ("INPUT_NAME"),
// three difficulty switches ("D0", "D1", "D2") with a description of the chosen one
// ("DIFFICULTY"), OK and cancel. The name is trimmed of blanks at both ends; a blank name cannot be
// confirmed and a taken one is refused with a notice. The very first profile cannot be cancelled.
// Every click on the dialog, and Escape, keep the keyboard focus in the name field; Escape presses
// cancel where there is one (its fire key).
#include "engine/core/containers/SmartPtr.h"
#include "game/shell/dialogs/DialogCare.h"

#include <memory>
#include <string>

namespace Tovan2
{
class LabelInput;
class Switch;
class UTF8String;
} // namespace Tovan2

class DialogNameInput : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogNameInput";
    static constexpr const char* DIALOG_NAME = "new_player";
    static constexpr const char* INPUT_CHILD = "INPUT_NAME";
    static constexpr const char* OK_CHILD = "BUTTON_OK";
    static constexpr const char* CANCEL_CHILD = "BUTTON_CANCEL";
    static constexpr const char* DIFFICULTY_CHILD = "DIFFICULTY";
    // The difficulty switch i is "D" followed by i.
    static constexpr int DIFFICULTIES = 3;
    static constexpr int DEFAULT_DIFFICULTY = 1;
    // The string-table id of difficulty i's description is this followed by i + 1.
    static constexpr const char* DIFFICULTY_TEXT = "DIFFICULTY_SUB";
    static constexpr const char* TICK_SOUND = "SOUND_TICK";
    static constexpr const char* EXISTS_MESSAGE = "CTEXT_PLAYER_EXISTS";
    static constexpr const char* EXISTS_HEADER = "CTEXT_PLAYER_EXISTS_HEADER";

    explicit DialogNameInput(Tovan2::SceneManager* sceneManager = nullptr);
    ~DialogNameInput() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game dialog's description, then the field, OK and cancel bound.
    void set(const Tovan2::LuaVar& description) override;
    // The game's show hook and fade-in, the focus in the field, difficulty 1 checked and described.
    void onShown() override;
    // The focus goes to the field first.
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;

    // The tick sound, and OK enabled only while the trimmed name is not empty.
    void onTextChanged();
    // The description of the first checked difficulty.
    void onDifficultyChanged();
    // Creates the profile of the trimmed name, or shows the notice when the name is taken.
    void create();

    // The first checked difficulty; -1 when none is checked.
    int checkedDifficulty() const;
    // The field's text as a profile name: cleanPlayerName.
    std::string trimmedName() const;
    Tovan2::LabelInput* getNameInput() const { return m_nameInput.get(); }

    // The class "DialogNameInput" on "DialogCare" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    Tovan2::Switch* difficultySwitch(int difficulty) const;
    void focusInput();

    Tovan2::SmartPtr<Tovan2::LabelInput> m_nameInput;
};
