#include "patcher/ui/PatchFlow.h"

namespace patcher::ui
{

PatchFlow::PatchFlow(iPatchView& view, bool gameFolder, bool installed)
    : m_view(view), m_gameFolder(gameFolder), m_installed(installed)
{
}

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
    if (!m_gameFolder)
    {
        m_state = State::Reporting;
        m_view.showMessage(notGameFolderMessage());
        return;
    }
    m_state = State::Working;
    m_view.startWork();
}

void PatchFlow::exitClicked()
{
    if (m_state != State::Idle)
        return;
    m_state = State::Closed;
    m_view.close(kResultLeft);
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
    m_state = State::Reporting;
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
