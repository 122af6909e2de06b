/*
 * Drives a one-way run from Idle through Working and Reporting to Closed, telling the view what to
 * show at each change. The handlers check the state first, so a late or repeated click, progress
 * report or box closing has no effect. The work's end arrives through finished, and the closing of
 * its box through messageClosed, which closes the window.
 */
#include "patcher/ui/PatchFlow.h"

namespace patcher::ui
{

PatchFlow::PatchFlow(iPatchView& view, bool installed) : m_view(view), m_installed(installed) {}

void PatchFlow::start()
{
    m_view.setInstallText(m_installed ? kUninstallWord : kInstallWord);
    m_view.setButtonsEnabled(true, true);
    m_view.setProgress(0, 0);
}

void PatchFlow::installClicked()
{
    if (m_state != State::Idle)
        return;
    m_view.setButtonsEnabled(false, false);
    if (!m_view.isGameFolder())
    {
        // The state changes before the box is shown: messageClosed ignores a closing in any other
        // state, even one reported from inside showMessage.
        m_state = State::Reporting;
        m_view.showMessage(notGameFolderMessage());
        return;
    }
    // Set before startWork, since progress and finished drop whatever reaches them in another
    // state.
    m_state = State::Working;
    std::string error;
    if (!m_view.startWork(error))
    {
        m_state = State::Reporting;
        m_view.setButtonsEnabled(false, true);
        m_view.showMessage(
            workNotStartedMessage(m_installed ? PatchAction::Uninstall : PatchAction::Install, error));
    }
}

void PatchFlow::exitClicked()
{
    if (m_state != State::Idle)
        return;
    m_state = State::Closed;
    m_view.close(kResultLeft);
}

void PatchFlow::quitRequested()
{
    switch (m_state)
    {
    case State::Idle:
        exitClicked();
        return;
    case State::Working:
        m_quitRequested = true; // the game's files are never left half done
        return;
    case State::Reporting:
        messageClosed(0);
        return;
    case State::Closed:
        return;
    }
}

void PatchFlow::progress(std::size_t index, std::size_t count)
{
    if (m_state == State::Working)
        m_view.setProgress(index, count);
}

void PatchFlow::finished(const PatchOutcome& outcome)
{
    if (m_state != State::Working)
        return;
    if (m_quitRequested)
    {
        m_state = State::Closed;
        m_view.close(kResultWorked);
        return;
    }
    m_state = State::Reporting;
    // Stays false after the folder error or a failed start, so button 1 of those boxes opens no
    // page.
    m_successShown = outcome.status.ok();
    m_view.setButtonsEnabled(false, true);
    m_view.showMessage(outcomeMessage(outcome.action, outcome.status));
}

void PatchFlow::messageClosed(int button)
{
    if (m_state != State::Reporting)
        return;
    if (m_successShown && button == 1)
        m_view.openWebPage(kSiteAddress);
    m_state = State::Closed;
    m_view.close(kResultWorked);
}

} // namespace patcher::ui
