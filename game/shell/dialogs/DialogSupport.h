#pragma once
// Helpers the game's dialogs share: opening a further dialog over the current scene, the current
// player, the string table's own texts, and finding a child of a given kind that the dialog cannot
// work without.
#include "engine/core/node/GameNode.h"

#include <string>

namespace Tovan2
{
class Dialog;
class SceneManager;
} // namespace Tovan2

class CarePlayer;

// Makes the named dialog for the manager's current scene, adds it as the scene's front-most child
// and shows it, marked as the game's own screen. Null, with a log line, when there is no current scene
// or it cannot make the dialog.
Tovan2::Dialog* openDialogOverScene(Tovan2::SceneManager* manager, const std::string& name);

// The installed current profile; null without one.
CarePlayer* currentGamePlayer();

// The string table's own text of the id: false when the table lacks the id. The table's platform
// fallback answers every id, so the id itself must be there; without the application's table an
// empty text counts as missing.
bool findOwnText(const std::string& id, std::string& text);

// The dialog's name for log lines: its own name, else its class while the scene has yet to name it.
std::string dialogLogName(const Tovan2::GameNode& dialog);

// Logs that the dialog lacks the named child of the kind; the control that needs it stays off.
void logMissingChild(const Tovan2::GameNode& dialog, const std::string& child, const char* kind);

// The named node below the dialog (depth first) when it is of kind T; otherwise null and a log line.
template <class T> T* requireChild(Tovan2::GameNode& dialog, const std::string& name, const char* kind)
{
    T* found = dynamic_cast<T*>(dialog.findChild(name, true));
    if (!found)
        logMissingChild(dialog, name, kind);
    return found;
}
