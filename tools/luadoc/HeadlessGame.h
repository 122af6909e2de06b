#pragma once
// The game application started as the program starts it, up to its main loop, with no window and
// no sound output: every class and function is then declared to scripts exactly as in a real run.
// The manifest runs with a null renderer over a fixed-size view in place of the window and its
// renderer, and without the instance lock, so that the tool runs beside a running game.
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "game/minigames/MiniGameClasses.h"
#include "game/shell/CareApp.h"

#include <string>

namespace Tovan2
{
class PropertyNode;
}

namespace luadoc
{

class HeadlessGame : public CareApp
{
public:
    // The game as the program runs it, the minigames included.
    HeadlessGame() { addClassEntries(miniGameClassEntries()); }
    void executeCommand(const Tovan2::PropertyNode& command) override;

    // Makes the data folder current (the manifest and the scripts are read relative to it),
    // publishes the game as the process's application and starts it; false, with the reason, when
    // a step stopped it. Destroying the game withdraws the publication.
    bool start(const std::string& dataFolder, std::string& error);

private:
    Tovan2::RenderWindowFixed m_view{1024, 768};
};

// Points saved data and settings into a new temporary folder (removed at exit) and turns message
// boxes, the display and sound output off. False when the folder cannot be made.
bool prepareHeadlessRun();

} // namespace luadoc
