#include "game/level/ShiftWaits.h"

#include "engine/core/node/GameNode.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/input/iInputListener.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"

#include <string>

namespace
{

// The game's own screens a player waits in: the pause menu and what it opens, and the course's cards.
constexpr const char* kPlayersDialogs[] = {"DIALOG_MENU",       "DIALOG_SETTINGS", "DIALOG_HELP",
                                           "DIALOG_SHIFTBEGIN", "DIALOG_SHIFTEND", "DIALOG_UNLOCKED"};

bool isPlayersDialog(const std::string& name)
{
    for (const char* own : kPlayersDialogs)
        if (name == own)
            return true;
    return false;
}

// What a player answers below the node: a dialog or a listener of its own (a balloon, a slider, the
// shop), not a bare button; the display's layer passed over, and what is below an open one is its own.
void collectOpenBelow(Tovan2::GameNode* node, const Tovan2::GameNode* display,
                      std::vector<Tovan2::GameNode*>& open)
{
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        if (child == display || !shiftwaits::isOpen(child))
            continue;
        if (dynamic_cast<Tovan2::Dialog*>(child) ||
            (dynamic_cast<Tovan2::iInputListener*>(child) && !dynamic_cast<Tovan2::Button*>(child)))
            open.push_back(child);
        else
            collectOpenBelow(child, display, open);
    }
}

} // namespace

namespace shiftwaits
{

bool isOpen(const Tovan2::GameNode* node)
{
    return node && node->getParent() && !node->isObsolete() && node->isVisible();
}

bool isPlayersWaitOpen(CareLevel& level)
{
    if (level.isMiniGameOpen())
        return true;
    if (Tovan2::Scene* scene = Tovan2::currentScene())
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (isOpen(dialog.get()) && isPlayersDialog(dialog->getName()))
                return true;
    return false;
}

bool isPlayersOwn(const Tovan2::Dialog& dialog)
{
    return isPlayersDialog(dialog.getName());
}

void collectOpen(CareLevel& level, std::vector<Tovan2::GameNode*>& open)
{
    collectOpenBelow(&level, level.layers().getGuiLayer(), open);
    if (Tovan2::Scene* scene = Tovan2::currentScene())
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (isOpen(dialog.get()))
                open.push_back(dialog.get());
}

} // namespace shiftwaits
