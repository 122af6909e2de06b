#pragma once
// What a dialog asks of the scene it is shown in: to be taken out of it, as the last step of a
// hide animation. Scenes implement it.
namespace Tovan2
{

class Dialog;

class iDialogHost
{
public:
    virtual ~iDialogHost() = default;

    // Hides the dialog and takes it out of the scene's dialogs.
    virtual void removeDialog(Dialog* dialog) = 0;
};

} // namespace Tovan2
