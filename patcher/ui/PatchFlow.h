#pragma once
// The installer window's flow, apart from any window: the first button installs (or uninstalls
// when the patch is in), the second leaves; while the work runs both are disabled; its end is told
// in a message box, after which the window closes. The makers' page is opened only from the
// success box's button. Whether the program stands in a game folder is asked at the click, so a
// folder that changed since the start is seen. The window (or a test) is the view and starts the
// work when asked.
#include "patcher/PatchInstaller.h"
#include "patcher/ui/PatchTexts.h"

#include <cstddef>
#include <string>

namespace patcher::ui
{

class iPatchView
{
public:
    virtual ~iPatchView() = default;
    // The game's string table is below the folder.
    virtual bool isGameFolder() = 0;
    virtual void setInstallText(const std::string& text) = 0;
    virtual void setButtonsEnabled(bool install, bool exit) = 0;
    virtual void setProgress(std::size_t index, std::size_t count) = 0;
    // Shows a modal box; its closing comes back through PatchFlow::messageClosed.
    virtual void showMessage(const PatchMessage& message) = 0;
    // Starts the install or uninstall; its progress and end come back through the flow. False with
    // the system's reason when it could not be started.
    virtual bool startWork(std::string& error) = 0;
    virtual void openWebPage(const std::string& address) = 0;
    // Ends the window with the result (1 after the work or the folder error, 2 after leaving).
    virtual void close(int result) = 0;
};

class PatchFlow
{
public:
    enum class State
    {
        Idle,
        Working,
        Reporting, // the box that ends the run is shown
        Closed,
    };
    static constexpr int kResultWorked = 1;
    static constexpr int kResultLeft = 2;

    PatchFlow(iPatchView& view, bool installed);

    // Sets the first button's word (install, or uninstall when the patch is in).
    void start();
    void installClicked();
    // The second button, Escape and the window's close button: leave while idle.
    void exitClicked();
    // The program is asked to end (a terminate signal, the window closed): at once while idle or
    // while a box is shown (as that box's plain closing, never the page); after the work's end,
    // without its box, while it runs.
    void quitRequested();
    void progress(std::size_t index, std::size_t count);
    void finished(const PatchOutcome& outcome);
    void messageClosed(int button);

    State state() const { return m_state; }

private:
    iPatchView& m_view;
    bool m_installed;
    State m_state = State::Idle;
    bool m_successShown = false;
    bool m_quitRequested = false;
};

} // namespace patcher::ui
