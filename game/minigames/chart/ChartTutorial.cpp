// The first play's pages: the resident explains the chart, points at the top curve's peak, then
// at its bucket, praises the right pick and ends the tutorial with its reward.
#include "game/minigames/chart/Chart.h"

#include "engine/scene/sprite/Sprite.h"
#include "game/level/CareLevel.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/shell/hints/HintManager.h"
#include "game/world/objects/Object.h"

#include <string>

namespace
{

constexpr int kArrowPointingDown = 1;

// The result is both the text shown and the id that comes back with a click: onResidentClick
// compares messageId with page(1) and page(2), so both sides have to build it here.
std::string page(int number)
{
    return Chart::TUTORIAL_TEXT_PREFIX + std::to_string(number);
}

void placeArrow(const char* name, Tovan2::GameNode* parent, float x, float y)
{
    // Without a hint manager the arrow is skipped and the tutorial still moves on, since no step
    // depends on it.
    if (HintManager* hints = minigame::hintManager())
        hints->placeArrow(kArrowPointingDown, name, parent, x, y);
}

void removeArrows(const char* name)
{
    if (HintManager* hints = minigame::hintManager())
        hints->removeArrows(name, true);
}

} // namespace

// Steps 1 to 3 run only straight after the one before, so a repeated click cannot replay a page; a
// refused step returns early and leaves m_tutorialStep as it was. Step 0 has no such test.
void Chart::showTutorialStep(int step)
{
    if (!m_tutorialMode)
        return;
    switch (step)
    {
    case 0:
        showResidentOk(page(1), 0, MESSAGE_X, MESSAGE_Y);
        break;
    case 1:
    {
        if (m_tutorialStep != 0)
            return;
        showResidentOk(page(2), 0, MESSAGE_X, MESSAGE_Y);
        const auto peak = m_curvePoints.find(m_firstBucket);
        if (peak != m_curvePoints.end() && m_paper)
        {
            // The peak is kept relative to the paper, so the paper's screen point is added: a
            // paper at (200, 100) and a peak at (50, 30) put the arrow at (250, 130).
            CareLevel* level = minigame::currentCareLevel();
            const Tovan2::Point_t<float> paper = m_paper->getScreenPoint();
            placeArrow(PEAK_ARROW, level ? level->layers().getTopLayer() : nullptr, paper.x + peak->second.x,
                       paper.y + peak->second.y);
        }
        break;
    }
    case 2:
        if (m_tutorialStep != 1)
            return;
        removeArrows(PEAK_ARROW);
        showResidentMessage(page(3), 2, MESSAGE_X, MESSAGE_Y);
        if (Tovan2::Sprite* bucket = getBucket(m_firstBucket))
            placeArrow(BUCKET_ARROW, getParent(), getX() + bucket->getX(), getY() + bucket->getY());
        break;
    case 3:
        if (m_tutorialStep != 2)
            return;
        removeArrows(BUCKET_ARROW);
        removeMessageDialog(page(3));
        showResidentOk(LAST_TUTORIAL_TEXT, 3, MESSAGE_X, MESSAGE_Y);
        // Picks stay off until the last page is clicked, when onResidentClick decides whether play
        // resumes.
        m_active = false;
        break;
    default:
        return;
    }
    m_tutorialStep = step;
}

void Chart::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    if (!m_tutorialMode)
        return;
    if (messageId == page(1))
        showTutorialStep(1);
    else if (messageId == page(2))
    {
        showTutorialStep(2);
        m_active = true;
    }
    else if (messageId == LAST_TUTORIAL_TEXT)
    {
        endTutorial();
        markReward();
        // Play goes on when the tutorial's pick did not reach the goal.
        m_active = getRewards() < getGoal();
    }
}

std::vector<MiniGame::TutorialNeed> Chart::tutorialNeeds() const
{
    // The paper whose peak it points at and the buckets it points at.
    std::vector<TutorialNeed> needs{{"paper", m_paper.get()}};
    for (int i = 0; i < m_buckets.size(); ++i)
        needs.push_back({"bucket " + std::to_string(i + 1), m_buckets[i].get()});
    return needs;
}

void Chart::onTutorialAbandoned()
{
    // The tutorial can be dropped at step 1 or at step 2, which show different arrows, so both
    // names are cleared.
    removeArrows(PEAK_ARROW);
    removeArrows(BUCKET_ARROW);
}
