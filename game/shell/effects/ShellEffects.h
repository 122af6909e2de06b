#pragma once
// The shell's answer to what the ward's world asks of it: node pops and the game dialogs' show
// animation.
#include "game/world/context/ShellServices.h"

class ShellEffects : public iShellServices
{
public:
    void popNode(Tovan2::GameNode* node, int delayMs, bool popOut, bool popIn) override;
    void animateDialogShow(Tovan2::Dialog* dialog) override;
    bool animateDialogHide(Tovan2::Dialog* dialog) override;
};
