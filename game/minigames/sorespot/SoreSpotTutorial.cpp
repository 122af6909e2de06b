// The first play's pages: the resident asks to search the body with the lens and an arrow points
// at the first spot; once the lens has been near a spot for a while the resident says to click
// there; the first find closes the tutorial with its OK and puts the normal pointer back.
#include "game/minigames/sorespot/SoreSpot.h"

#include "engine/scene/sprite/Sprite.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/sorespot/Magnify.h"
#include "game/shell/hints/HintManager.h"

#include <cmath>

namespace
{

constexpr int kArrowPointingDown = 1;

} // namespace

void SoreSpot::showFirstPage()
{
    if (!m_tutorialMode)
        return;
    // By the resident, as its other pages: the card on the left keeps the patient's name in view.
    showResidentMessage(FIRST_TUTORIAL_TEXT, 0, NO_POSITION, NO_POSITION);
    if (Tovan2::Sprite* first = getSpot(0))
        if (HintManager* hints = minigame::hintManager())
            hints->placeArrow(kArrowPointingDown, TUTORIAL_ARROW, getParent(), getX() + first->getX(),
                              getY() + first->getY() - ARROW_LIFT);
    m_active = true;
}

void SoreSpot::offerTutorialHelp()
{
    if (!m_tutorialMode || m_tutorialTime <= TUTORIAL_HELP_MS || !m_lens ||
        !findMessageDialog(FIRST_TUTORIAL_TEXT))
        return;
    for (int i = 0; i < MAX_SPOTS; ++i)
    {
        Tovan2::Sprite* spot = getSpot(i);
        if (!spot || isFound(i))
            continue;
        const float d = std::hypot(m_lens->getX() - spot->getX(), m_lens->getY() - spot->getY());
        if (m_magnifyRadius >= m_magnifyFactor * d)
        {
            removeMessageDialog(FIRST_TUTORIAL_TEXT);
            removeArrow(true);
            showResidentMessage(NEAR_TUTORIAL_TEXT, 3, NO_POSITION, NO_POSITION);
            return;
        }
    }
}

void SoreSpot::showLastPage()
{
    if (!m_tutorialMode)
        return;
    m_lensMode = false;
    removeMessageDialog(FIRST_TUTORIAL_TEXT);
    removeMessageDialog(NEAR_TUTORIAL_TEXT);
    removeArrow(true);
    showResidentOk(LAST_TUTORIAL_TEXT, 2, NO_POSITION, NO_POSITION);
}

void SoreSpot::removeArrow(bool animated)
{
    if (HintManager* hints = minigame::hintManager())
        hints->removeArrows(TUTORIAL_ARROW, animated);
}

void SoreSpot::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    // Only once: a second click on the closing page must not mark a second reward.
    if (messageId != LAST_TUTORIAL_TEXT || !m_tutorialMode)
        return;
    endTutorial();
    markReward();
    // Spots still hidden need the lens again.
    if (m_active && m_rewards < getGoal())
        m_lensMode = true;
}

std::vector<MiniGame::TutorialNeed> SoreSpot::tutorialNeeds() const
{
    // The lens and the spots it points at.
    std::vector<TutorialNeed> needs{{"lens", m_lens.get()}};
    for (int i = 0; i < MAX_SPOTS; ++i)
        needs.push_back({"spot " + std::to_string(i + 1), getSpot(i)});
    return needs;
}

void SoreSpot::onTutorialAbandoned()
{
    removeArrow(true);
    // Its last page put the normal pointer back: spots still hidden need the lens again.
    if (m_active && m_rewards < getGoal())
        m_lensMode = true;
}
