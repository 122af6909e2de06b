#pragma once
// The room selection: a game scene whose level is the selection screen built by
// "script/shifts/selection.lua". It asks for a new player when there is none, tells the screen's
// script through "onPlayerSwitch" whenever the player changes, and, coming back from a shift that
// asked for it, presses "PLAY" and opens the room details by itself. It answers only "NEW_PLAYER".
#include "game/shell/scenes/SceneGame.h"

#include <memory>
#include <string>

class SceneSelection : public SceneGame
{
public:
    static constexpr const char* LUA_CLASS = "SceneSelection";
    static constexpr const char* SCRIPT = "script/shifts/selection.lua";
    static constexpr const char* NEW_PLAYER_DIALOG = "new_player";
    static constexpr const char* ROOM_DETAILS_DIALOG = "room_details";
    static constexpr const char* PLAY_BUTTON = "PLAY";
    static constexpr const char* PRELOADING_SECTION = "preloading";
    static constexpr const char* NEW_PLAYER_COMMAND = "NEW_PLAYER";

    explicit SceneSelection(Tovan2::SceneManager* sceneManager = nullptr);

    // The scene comes from its Lua description only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // "NEW_PLAYER" tells the screen's script; every other command is ignored.
    void onCommand(const std::string& command, Tovan2::GameNode* sender) override;
    // The game scene's show, the preloaded art dropped, the new-player dialog without a player,
    // "onPlayerSwitch" with false, then the room details when asked for.
    void onShown() override;
    std::string getScriptName() const override { return SCRIPT; }
    // Its level is the screen's own, no shift: its menu offers no shift's actions.
    bool hostsShift() const override { return false; }

    // At the next show, press "PLAY" and open the room details (once).
    void setOpenRoomDetails(bool open) { m_openRoomDetails = open; }
    bool getOpenRoomDetails() const { return m_openRoomDetails; }

    // The class "SceneSelection" on "SceneGame" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // The level script's "onPlayerSwitch" with the flag; nothing without a level.
    void tellPlayerSwitch(bool switched);
    // The named dialog added to the scene and shown; logged when it is not described.
    void openDialog(const char* name);

    bool m_openRoomDetails = false;
};
