#include "game/shell/effects/ShellEffects.h"

#include "engine/core/node/GameNode.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/world/effects/NodeEffects.h"

void ShellEffects::popNode(Tovan2::GameNode* node, int delayMs, bool popOut, bool popIn)
{
    if (!node || ::popNode(node, delayMs, popOut, popIn, false))
        return;
    // No scene to animate in: the pop ends at once, where it would have ended.
    if (popIn)
    {
        node->setVisible(true);
        if (auto* graphics = dynamic_cast<Tovan2::GraphicsSettings*>(node))
            graphics->setScale(popOut ? 0.0f : 1.0f);
    }
    if (popOut)
    {
        node->setVisible(false);
        node->setObsolete(true);
    }
}

void ShellEffects::animateDialogShow(Tovan2::Dialog* dialog)
{
    // An engine dialog that is no game dialog has no show animation: it stays as shown.
    if (auto* gameDialog = dynamic_cast<DialogCare*>(dialog))
        DialogCare::animateShow(gameDialog);
}

bool ShellEffects::animateDialogHide(Tovan2::Dialog* dialog)
{
    auto* gameDialog = dynamic_cast<DialogCare*>(dialog);
    if (!gameDialog)
        return false;
    DialogCare::animateHide(gameDialog, nullptr);
    return true;
}
