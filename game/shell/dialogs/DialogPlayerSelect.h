#pragma once
// The list of the player profiles kept on this machine, five rows at a time. A click on a name makes
// that profile current at once; an empty row or "BUTTON_ADD" opens the name input "new_player";
// "BUTTON_REMOVE" asks before it deletes the current profile; "BUTTON_OK" tells the scene
// "NEW_PLAYER" and closes. A frame ("BORDER") marks the current profile's row. With more than five
// profiles the rows show a page of five: the page that holds the current profile, and the optional
// buttons "BUTTON_PREV" and "BUTTON_NEXT" turn the pages.
#include "engine/core/containers/SmartPtr.h"
#include "game/shell/dialogs/DialogCare.h"

#include <array>
#include <memory>
#include <string>

namespace Tovan2
{
class Button;
class Label;
class PlayerManager;
class Scene;
class Sprite;
} // namespace Tovan2

class DialogPlayerSelect : public DialogCare
{
public:
    static constexpr const char* LUA_CLASS = "DialogPlayerSelect";
    // The name the dialog is opened under; the name input removes a dialog of this name.
    static constexpr const char* DIALOG_NAME = "DIALOG_PLAYERSELECT";
    static constexpr const char* NEW_PLAYER_DIALOG = "new_player";
    static constexpr const char* NEW_PLAYER_COMMAND = "NEW_PLAYER";
    static constexpr const char* REMOVE_QUESTION = "CTEXT_REMOVE_PLAYER";
    static constexpr const char* REMOVE_HEADER = "CTEXT_REMOVE_PLAYER_HEADER";
    static constexpr int ROWS = 5;
    // The add action refuses a profile beyond this many.
    static constexpr int MAX_PLAYERS = 5;

    explicit DialogPlayerSelect(Tovan2::SceneManager* sceneManager = nullptr);
    // The references go before the base's destruction.
    ~DialogPlayerSelect() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game dialog's description, then the five rows from "nameButton" (with its "spacing") and
    // "nameLabel", the buttons bound, the border found, and the list shown.
    void set(const Tovan2::LuaVar& description) override;
    // The game's show hook, then the fade-in.
    void onShown() override;

    // Shows the player manager's list: the page that holds the current profile, the border on its
    // row, the add and remove buttons enabled as the list allows.
    void refresh();
    // A row's button was clicked: its profile becomes current, an empty row opens the name input;
    // a row number outside the five is logged and ignored.
    void onRowClicked(int row);
    // Opens "new_player" in the current scene, unless the list is full.
    void addPlayer();
    // Asks whether to remove the current profile. Yes always closes the question, and removes the
    // profile only while this dialog is still alive.
    void requestRemove();
    // Removes the current profile: the next one in the list (the one before, for the last) becomes
    // current first; with none left the name input opens.
    void removeCurrent();
    // Tells the current scene "NEW_PLAYER" and closes.
    void done();
    // Shows the page before or after, when there is one.
    void turnPage(int direction);

    // The row of the current profile on the page shown; -1 with no current profile on it, -100
    // before the first refresh.
    int getSelectedIndex() const { return m_selectedIndex; }
    // The list index of the first row.
    int getFirstShown() const { return m_firstShown; }
    Tovan2::Button* getNameButton(int row) const;
    Tovan2::Label* getNameLabel(int row) const;
    Tovan2::Button* getAddButton() const { return m_addButton.get(); }
    Tovan2::Button* getRemoveButton() const { return m_removeButton.get(); }
    Tovan2::Sprite* getBorder() const { return m_border.get(); }

    // The class "DialogPlayerSelect" on "DialogCare" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void buildRows(const Tovan2::LuaVar& description);
    void placeBorder(int row);
    // Fills the rows from m_firstShown on and enables the buttons.
    void showPage();
    int playerCount() const;
    // The current profile's list index; -1 without one.
    int currentIndex() const;
    Tovan2::Scene* currentScene() const;

    std::array<Tovan2::SmartPtr<Tovan2::Button>, ROWS> m_nameButtons;
    std::array<Tovan2::SmartPtr<Tovan2::Label>, ROWS> m_nameLabels;
    int m_selectedIndex = -100;
    int m_firstShown = 0;
    Tovan2::SmartPtr<Tovan2::Button> m_addButton;
    Tovan2::SmartPtr<Tovan2::Button> m_removeButton;
    Tovan2::SmartPtr<Tovan2::Button> m_previousButton;
    Tovan2::SmartPtr<Tovan2::Button> m_nextButton;
    Tovan2::SmartPtr<Tovan2::Sprite> m_border;
    float m_borderOffsetY = -1000.0f;
};
