#pragma once
// The base of every scene of the game: the engine scene whose description fields land in its Lua
// table, which asks before the window closes, leaves the scene manager (and drops its cheats) once
// it is hidden, so every visit builds the scene anew, and gives scripts "createMessageDialog".
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/scenes/Scene.h"

#include <memory>

class DialogYesNo;

class SceneCare : public Tovan2::Scene
{
public:
    static constexpr const char* LUA_CLASS = "SceneCare";

    // A scene of the application's scene manager, or of the one given (tests).
    explicit SceneCare(Tovan2::SceneManager* sceneManager = nullptr);
    // Its cheats go with it.
    ~SceneCare() override;

    // The engine scene's description, then its fields copied into the scene's Lua table.
    void set(const Tovan2::LuaVar& description) override;
    // Drops the cheats and leaves the scene manager.
    void onHidden() override;
    // Asks the quit question and keeps the window open; with no question to ask, lets it close.
    bool onCloseRequest() override;
    // Drops the cheats.
    void onDeactivated() override;

    // A one-button notice in this scene from a table: "message" (or [1]), "header" (or [2]), and
    // callable "yes" (or [3]) and "no" (or [4]) put on the buttons. Neither added nor shown; null
    // when the scene cannot make it.
    DialogYesNo* createMessageDialog(const Tovan2::LuaVar& arguments);

    // The class "SceneCare" (base "Scene", registered first when missing) with "createMessageDialog".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void removeCheats();
};
