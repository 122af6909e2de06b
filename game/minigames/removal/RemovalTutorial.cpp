// The first play's pages: the resident points at the marble, then at the exit while it is
// dragged, says what went wrong when it is let go or touches a wall, and closes after the first
// gate with an OK.
#include "game/minigames/removal/Removal.h"

#include "engine/core/context/Services.h"
#include "game/progress/HintServices.h"
#include "game/world/objects/Object.h"

#include <string>

namespace
{

constexpr int kArrowPointingDown = 1;

std::string page(int number)
{
    return Removal::TUTORIAL_TEXT_PREFIX + std::to_string(number);
}

iHintServices* hints()
{
    return Tovan2::findService<iHintServices>();
}

void removeArrows(const std::string& name)
{
    if (iHintServices* arrows = hints())
        arrows->removeArrows(name, true);
}

} // namespace

void Removal::tutorialEvent(int event)
{
    if (!m_tutorialMode)
        return;
    switch (event)
    {
    case 0:
        showResidentMessage(page(1), 0, MESSAGE_X, MESSAGE_Y);
        if (iHintServices* arrows = hints(); arrows && m_marble)
            arrows->placeArrow(kArrowPointingDown, MARBLE_ARROW, getParent(), getX() + m_marble->getX(),
                               getY() + m_marble->getY());
        m_active = true;
        break;
    case 1:
        for (int number : {1, 2, 4})
            removeMessageDialog(page(number));
        removeArrows(MARBLE_ARROW);
        if (iHintServices* arrows = hints())
            arrows->placeArrow(kArrowPointingDown, EXIT_ARROW, getParent(), getX() + m_exitPos.x,
                               getY() + m_exitPos.y);
        showResidentMessage(page(3), 2, MESSAGE_X, MESSAGE_Y);
        break;
    case 2:
    case 3:
        if (m_tutorialStep == 1)
        {
            removeMessageDialog(page(3));
            removeArrows(EXIT_ARROW);
            showResidentMessage(page(event == 2 ? 2 : 4), 1, MESSAGE_X, MESSAGE_Y);
        }
        break;
    case 4:
        m_active = false;
        removeMessageDialog(page(3));
        removeArrows(EXIT_ARROW);
        showResidentOk(LAST_TUTORIAL_TEXT, 3, MESSAGE_X, MESSAGE_Y);
        break;
    default:
        break;
    }
    m_tutorialStep = event;
}

void Removal::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    // Only once: a second click on the closing page must not mark a second reward.
    if (messageId != LAST_TUTORIAL_TEXT || !m_tutorialMode)
        return;
    // The gate's own reward was held back only when it would have ended the play; a second mark
    // would count a gate the marble has not passed.
    const bool gateMarked = m_rewards > 0;
    endTutorial();
    if (!gateMarked)
        markReward();
    if (m_active && m_rewards < getGoal())
        logWay();
}

std::vector<MiniGame::TutorialNeed> Removal::tutorialNeeds() const
{
    // The marble it points at and waits to see at the exit.
    return {{"marble", m_marble.get()}};
}

void Removal::onTutorialAbandoned()
{
    removeArrows(MARBLE_ARROW);
    removeArrows(EXIT_ARROW);
}
