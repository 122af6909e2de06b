// The first play's pages: the resident points at the guide figure, then at the moved limb; a click
// that leaves the limb off its target asks for another, the click that puts it right offers READY,
// and the judgement of a right limb closes the tutorial with its OK.
#include "game/minigames/yoga/Yoga.h"

#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/shell/hints/HintManager.h"
#include "game/world/objects/Object.h"

#include <string>

namespace
{

constexpr int kArrowPointingDown = 1;

std::string page(int number)
{
    return Yoga::TUTORIAL_TEXT_PREFIX + std::to_string(number);
}

void placeArrow(const char* name, const Tovan2::Point_t<float>& at)
{
    HintManager* hints = minigame::hintManager();
    if (!hints)
        return;
    CareLevel* level = minigame::currentCareLevel();
    hints->placeArrow(kArrowPointingDown, name, level ? level->layers().getTopLayer() : nullptr, at.x, at.y);
}

void removeArrows(const char* name)
{
    if (HintManager* hints = minigame::hintManager())
        hints->removeArrows(name, true);
}

// The middle of the sprite's top edge on the screen, dropped by dy.
Tovan2::Point_t<float> topMiddle(Tovan2::Sprite* sprite, float dy)
{
    if (!sprite)
        return {};
    const Tovan2::Point_t<float> origin = sprite->getScreenPoint();
    return Tovan2::Point_t<float>(origin.x + sprite->getWidth() / 2.0f, origin.y + dy);
}

} // namespace

void Yoga::placeLimbArrow()
{
    HintManager* hints = minigame::hintManager();
    if (!hints || hints->hasArrow(LIMB_ARROW) || m_changed.size() == 0)
        return;
    // The arrow points at the limb's own shape, where a click takes it.
    const Tovan2::Point_t<float> at = clickPointOf(m_changed[0]);
    placeArrow(LIMB_ARROW, at);
}

void Yoga::showTutorialStep(int step)
{
    if (!m_tutorialMode)
        return;
    const int before = m_tutorialStep;
    switch (step)
    {
    case 0:
        m_ready->setEnabled(false);
        showResidentOk(page(1), 0, MESSAGE_X, MESSAGE_Y);
        placeArrow(GUIDE_ARROW, topMiddle(getGuide(0), 0.0f));
        break;
    case 1:
        if (before == 0)
        {
            showResidentMessage(page(2), 0, MESSAGE_X, MESSAGE_Y);
            removeArrows(GUIDE_ARROW);
            placeLimbArrow();
        }
        break;
    case 2:
        if (before == 1 || before == 3)
        {
            m_ready->setEnabled(false);
            removeMessageDialog(page(2));
            removeMessageDialog(page(4));
            showResidentMessage(page(3), before == 3 ? 1 : 2, MESSAGE_X, MESSAGE_Y);
            placeLimbArrow();
        }
        break;
    case 3:
        // A limb of two positions reaches its target with the first click, straight from page 2.
        if (before == 1 || before == 2)
        {
            removeMessageDialog(page(2));
            removeMessageDialog(page(3));
            removeArrows(LIMB_ARROW);
            showResidentMessage(page(4), 3, MESSAGE_X, MESSAGE_Y);
            m_ready->setEnabled(true);
        }
        break;
    case 4:
        if (before == 3)
        {
            removeMessageDialog(page(4));
            showResidentOk(LAST_TUTORIAL_TEXT, 3, MESSAGE_X, MESSAGE_Y);
        }
        break;
    default:
        break;
    }
    m_tutorialStep = step;
}

void Yoga::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    if (!m_tutorialMode)
        return;
    if (messageId == FIRST_TUTORIAL_TEXT)
    {
        removeArrows(GUIDE_ARROW);
        m_active = true;
        showTutorialStep(1);
    }
    else if (messageId == LAST_TUTORIAL_TEXT)
    {
        // Only once: a second click on the closing page must not mark a second reward.
        endTutorial();
        markReward();
    }
}

std::vector<MiniGame::TutorialNeed> Yoga::tutorialNeeds() const
{
    // The READY button it waits on, the limbs it points at and the guides it shows.
    std::vector<TutorialNeed> needs{{"button \"READY\"", m_ready.get()}};
    for (size_t i = 0; i < m_limbs.size(); ++i)
    {
        needs.push_back({"limb " + std::to_string(i + 1), m_limbs[i].get()});
        needs.push_back({"guide " + std::to_string(i + 1), m_guides[i].get()});
    }
    return needs;
}

void Yoga::onTutorialAbandoned()
{
    removeArrows(GUIDE_ARROW);
    removeArrows(LIMB_ARROW);
}
