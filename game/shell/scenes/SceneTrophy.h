#pragma once
// The trophy room: a game scene whose level, built by "script/shifts/trophy.lua", shows the
// player's trophies. The scene that opens it sets its Lua "comingFromAndReturnToShop" for the
// script, and "shopReturnsToSelection" when that shop is the room's own (its done leads to the
// selection) rather than the one after a shift. It keeps the game scene's commands, so "map" leads back to
// the room selection.
#include "game/shell/scenes/SceneGame.h"

#include <memory>
#include <string>

class SceneTrophy : public SceneGame
{
public:
    static constexpr const char* LUA_CLASS = "SceneTrophy";
    static constexpr const char* SCRIPT = "script/shifts/trophy.lua";
    static constexpr const char* PRELOADING_SECTION = "preloading";

    explicit SceneTrophy(Tovan2::SceneManager* sceneManager = nullptr);

    // The scene comes from its Lua description only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game scene's show, then the preloaded art dropped.
    void onShown() override;
    std::string getScriptName() const override { return SCRIPT; }
    // Its level is the screen's own, no shift: its menu offers no shift's actions.
    bool hostsShift() const override { return false; }

    // The class "SceneTrophy" on "SceneGame" (registered first when missing), and the trophy room's
    // looks on "CareTrophyManager".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();
};
