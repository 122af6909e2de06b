#pragma once
// The engine's manifest vocabulary: one handler per command name of "properties/application.xml".
// The application's executeCommand looks the name up here; a game adds its own commands by
// overriding executeCommand and calling the engine's version for every node.
#include <string>

namespace Tovan2
{

class Application;
class PropertyNode;

// Runs the engine command of that name on the node. False when the name is not one of the
// engine's (the caller ignores it without a message).
bool runManifestCommand(Application& app, const std::string& name, const PropertyNode& command);

// True when the command builds a manager the application already holds. The one held is in use
// (the renderer draws with the image manager, the input handler reads the window, the image
// manager runs on the task manager), so a repeat must not replace it.
bool manifestCommandWouldReplace(const Application& app, const std::string& name);

} // namespace Tovan2
