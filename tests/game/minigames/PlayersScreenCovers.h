#pragma once
// What may stand over a minigame in the shift's scene: the game's own screens (marked as the game
// marks its menu and its quit question, whatever their names) and a script's dialogs given the
// names of the game's. Only the mark makes one the player's own.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/scenes/Scene.h"

#include <string>

namespace minigametest
{

struct ScreenCover
{
    const char* what;
    const char* name;
    bool playersOwn;
};

inline constexpr ScreenCover kScreenCovers[] = {
    {"the game's menu", "DIALOG_MENU", true},
    {"the game's quit question", "CTEXT_QUESTION_QUIT", true},
    {"the game's menu under another name", "MINE", true},
    {"a script's dialog named as the menu", "DIALOG_MENU", false},
    {"a script's dialog named as the quit question", "CTEXT_QUESTION_QUIT", false},
};

// The Lua that gives a plain dialog of the cover's name.
inline std::string coverDescription(const ScreenCover& cover)
{
    return std::string("return { class = 'Dialog', name = '") + cover.name + "' }";
}

// The cover made of its description, marked where it is the player's own, shown in the scene; null
// when it could not be made.
inline Tovan2::SmartPtr<Tovan2::Dialog> showCover(Tovan2::Scene& scene, const Tovan2::LuaVar& description,
                                                  const ScreenCover& cover)
{
    Tovan2::SmartPtr<Tovan2::Dialog> dialog(scene.createDialog(description));
    if (!dialog)
        return dialog;
    if (cover.playersOwn)
        dialog->markPlayersOwn();
    scene.addChild(dialog.get());
    return dialog;
}

} // namespace minigametest
