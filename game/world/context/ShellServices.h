#pragma once
// What the ward's world asks of the game shell above it: the short effects that pop world sprites
// in and out, and the show and hide animations of the dialogs opened over the ward. The shell installs the
// implementation; without one, a pop shows or hides at once and a dialog shows without animation.
namespace Tovan2
{
class Dialog;
class GameNode;
} // namespace Tovan2

class iShellServices
{
public:
    virtual ~iShellServices() = default;

    // Pops the node in (shown from scale 0) or out (hidden and marked obsolete at the end) after
    // the delay, in an animation group of the current scene.
    virtual void popNode(Tovan2::GameNode* node, int delayMs, bool popOut, bool popIn) = 0;
    // Starts the dialog's show animation: a fade-in with its input off until it ends. By default the
    // dialog shows at once.
    virtual void animateDialogShow(Tovan2::Dialog* /*dialog*/) {}
    // Fades a game dialog out and then takes it out of its scene. False when the dialog is none of
    // the game's (or without a shell): the caller takes it away itself.
    virtual bool animateDialogHide(Tovan2::Dialog* /*dialog*/) { return false; }
};
