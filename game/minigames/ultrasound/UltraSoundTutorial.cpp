// The first play's pages: the resident asks for the heartbeat, praises the find and asks to hold
// the probe there, asks to find the baby again when it slips away, and the first heartbeat heard
// long enough closes the tutorial with its OK.
#include "game/minigames/ultrasound/UltraSound.h"

#include <string>

namespace
{

constexpr int kStart = 0;
constexpr int kFound = 1;
constexpr int kLost = 2;
constexpr int kDone = 3;

} // namespace

void UltraSound::showTutorialStep(int step)
{
    if (!m_tutorialMode)
        return;
    switch (step)
    {
    case kStart:
        showResidentMessage(FIRST_TUTORIAL_TEXT, 0, MESSAGE_X, MESSAGE_Y);
        m_active = true;
        m_tutorialStep = kStart;
        break;
    case kFound:
        if (m_tutorialStep != kStart && m_tutorialStep != kLost)
            break;
        removeMessageDialog(FIRST_TUTORIAL_TEXT);
        removeMessageDialog(LOST_TUTORIAL_TEXT);
        if (!findMessageDialog(FOUND_TUTORIAL_TEXT))
            showResidentMessage(FOUND_TUTORIAL_TEXT, 2, MESSAGE_X, MESSAGE_Y);
        m_tutorialStep = kFound;
        break;
    case kLost:
        if (m_tutorialStep != kFound)
            break;
        removeMessageDialog(FOUND_TUTORIAL_TEXT);
        showResidentMessage(LOST_TUTORIAL_TEXT, 1, MESSAGE_X, MESSAGE_Y);
        m_tutorialStep = kLost;
        break;
    case kDone:
        m_active = false;
        removeMessageDialog(FOUND_TUTORIAL_TEXT);
        removeMessageDialog(LOST_TUTORIAL_TEXT);
        showResidentOk(LAST_TUTORIAL_TEXT, 3, MESSAGE_X, MESSAGE_Y);
        m_tutorialStep = kDone;
        break;
    default:
        break;
    }
}

void UltraSound::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    // Only once: a second click on the closing page must not mark a second reward.
    if (messageId == LAST_TUTORIAL_TEXT && m_tutorialMode)
    {
        endTutorial();
        markReward();
        // Play holds for the end when that reward reached the goal; above the first level more
        // heartbeats are still to be heard, and a held play would never end (its clock stands).
        if (m_rewards >= getGoal())
            m_active = false;
    }
}

std::string UltraSound::tutorialCannotGoOn()
{
    std::string why = MiniGame::tutorialCannotGoOn();
    // The tutorial's last page comes with the first heartbeat heard for the whole duration.
    if (why.empty() && m_heartTimer.getDuration() <= 0)
        why = std::string("\"") + HEART_DURATION_KEY + "\" is " + std::to_string(m_heartTimer.getDuration()) +
              " ms, so no heartbeat is ever heard long enough";
    return why;
}

std::vector<MiniGame::TutorialNeed> UltraSound::tutorialNeeds() const
{
    // The baby whose heartbeat it waits for, the world that moves it and the view that finds it.
    return {{"sprite \"BABY\"", m_baby.get()},
            {"sprite \"WORLD\"", m_world.get()},
            {"sprite \"VIEW\"", m_view.get()}};
}

std::string UltraSound::tutorialWaitsOnGame() const
{
    // Found, the probe held still: the heartbeat is the game's to sound.
    if (m_tutorialStep == kFound)
        return "a heartbeat heard for " + std::to_string(m_heartTimer.getDuration()) + " ms";
    return std::string();
}
