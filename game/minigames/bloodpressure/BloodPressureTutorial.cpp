// The first play's pages: the resident points at the pump, then at the valve's lamp when it
// opens, freezes the needle at the first twitch to explain it, lets the player check a box when
// the needle is back at rest, and ends with a reward for a right box or offers another go after a
// wrong one.
#include "game/minigames/bloodpressure/BloodPressure.h"

#include "engine/core/geometry/Quad.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/widgets/buttons/Button.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/shell/hints/HintManager.h"
#include "game/world/objects/Object.h"

#include <string>

namespace
{

constexpr int kArrowPointingDown = 1;

std::string page(int number)
{
    return BloodPressure::TUTORIAL_TEXT_PREFIX + std::to_string(number);
}

} // namespace

void BloodPressure::showPage(int number, int value, bool withOk)
{
    if (withOk)
        showResidentOk(page(number), value, MESSAGE_X, MESSAGE_Y);
    else
        showResidentMessage(page(number), value, MESSAGE_X, MESSAGE_Y);
}

void BloodPressure::beginTutorial()
{
    MiniGame::beginTutorial();
    m_tutorialPhase = 0;
}

void BloodPressure::placePumpArrow()
{
    HintManager* hints = minigame::hintManager();
    Tovan2::GameNode* parent = getParent();
    if (!hints || !parent || !m_pumpButton)
        return;
    // The top centre of the pump's picture, in the space of the minigame's parent.
    Tovan2::Point_t<float> top = m_pumpButton->getScreenPoint();
    if (const std::shared_ptr<Tovan2::Quad>& quad = m_pumpButton->getQuad())
    {
        const auto& bounds = quad->getBounds();
        top = m_pumpButton->localToGlobal(bounds.x + bounds.width * 0.5f, bounds.y);
    }
    const Tovan2::Point_t<float> at = parent->GameNode::globalToLocal(top.x, top.y);
    hints->placeArrow(kArrowPointingDown, PUMP_ARROW, parent, at.x, at.y);
}

void BloodPressure::removeTutorialArrows(bool animated)
{
    if (HintManager* hints = minigame::hintManager())
    {
        hints->removeArrows(PUMP_ARROW, animated);
        hints->removeArrows(LAMP_ARROW, animated);
    }
}

void BloodPressure::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    if (!m_tutorialMode)
        return;
    if (messageId == page(2) && (m_tutorialPhase == 1 || m_tutorialPhase == 2))
    {
        if (HintManager* hints = minigame::hintManager())
            hints->removeArrows(LAMP_ARROW, true);
        m_tutorialPhase = 3;
        if (m_resident)
            m_resident->setFrame(2);
    }
    else if (messageId == page(3) && m_tutorialPhase == 4)
    {
        // The endless shake ends, and the gauge stands where it stood before it.
        if (std::shared_ptr<Tovan2::Modifier> shake = m_endlessShake.lock())
            shake->finish();
        if (std::shared_ptr<Tovan2::AnimTree> tree = Tovan2::getSceneContext().getAnimTree())
            tree->clientDestroyed(m_gauge.get());
        m_tutorialPhase = 5;
        if (m_resident)
            m_resident->setFrame(2);
    }
    else if (messageId == page(5) && m_tutorialPhase == 8)
    {
        m_tutorialPhase = NO_TUTORIAL;
        markReward();
        endTutorial();
        resumeAfterTutorial();
    }
    else if (messageId == page(6) && m_tutorialPhase == 9)
    {
        if (button == "yes")
        {
            restartTutorial();
            return;
        }
        m_tutorialPhase = NO_TUTORIAL;
        endTutorial();
        if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(""))
            group->add(minigame::wait(FAIL_DELAY_MS))->atEnd(lossAtEnd());
    }
}

void BloodPressure::resumeAfterTutorial()
{
    // Above the first level, readings may remain: the pump and the open boxes answer again.
    if (answeredCount() >= getReadingCount())
        return;
    if (m_pumping)
        m_pumpButton->setEnabled(true);
    setBoxesInput(true);
    logBoxesOpen();
}

void BloodPressure::restartTutorial()
{
    m_tutorialPhase = 0;
    m_pumpButton->setEnabled(true);
    showPage(1, 0, false);
    placePumpArrow();
    // The hover mark is kept: it may sit on a box whose signs go.
    m_mark->setVisible(false);
    if (m_game)
        Tovan2::GameTree::appendChild(m_mark.get(), m_game.get());
    for (const Tovan2::SmartPtr<Tovan2::Button>& box : m_checkboxes)
    {
        Tovan2::GameTree::removeAllChildren(box.get());
        // Closed until the valve opens again.
        box->setEnabled(false);
        box->setInputActive(false);
    }
    m_answers.fill(-1);
    m_passed.fill(false);
}

std::vector<MiniGame::TutorialNeed> BloodPressure::tutorialNeeds() const
{
    // The pump and the lamp it points at, the gauge and needle whose fall it waits on, the boxes
    // it has ticked.
    std::vector<TutorialNeed> needs{{"pump", m_pumpButton.get()},
                                    {"sprite \"GAUGE\"", m_gauge.get()},
                                    {"sprite \"ARROW\"", m_arrow.get()},
                                    {"sprite \"LIGHT\"", m_light.get()}};
    for (int i = 0; i < m_checkboxes.size(); ++i)
        needs.push_back({"box " + std::to_string(i + 1), m_checkboxes[i].get()});
    return needs;
}

std::string BloodPressure::tutorialWaitsOnGame() const
{
    switch (m_tutorialPhase)
    {
    case 0:
        // Only while the player pumps: one who stops holds the page as a page waiting for a click.
        return m_idleTimer > 0 ? "the valve to open" : "";
    case 3:
        return "the needle to twitch";
    case 5:
        return "the needle to sink back to rest";
    default:
        return std::string();
    }
}

void BloodPressure::onTutorialAbandoned()
{
    removeTutorialArrows(true);
    // The first twitch's endless shake ends, and the needle sinks on.
    if (std::shared_ptr<Tovan2::Modifier> shake = m_endlessShake.lock())
    {
        shake->finish();
        if (std::shared_ptr<Tovan2::AnimTree> tree = Tovan2::getSceneContext().getAnimTree())
            tree->clientDestroyed(m_gauge.get());
    }
    m_tutorialPhase = NO_TUTORIAL;
    resumeAfterTutorial();
}
