// The first play's pages: the resident points at where the stroke starts, then, once the laser is
// on it, at where it ends; a release part-way points back at where the stroke was left, and the
// first finished stroke ends the tutorial with its reward.
#include "game/minigames/laser/Laser.h"

#include "engine/core/geometry/Vertex.h"
#include "game/level/CareLevel.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/shell/hints/HintManager.h"
#include "game/world/objects/Object.h"

#include <string>

namespace
{

constexpr int kArrowPointingDown = 1;
constexpr int kTutorialStart = 0;
constexpr int kTutorialTracing = 1;
constexpr int kTutorialDone = 2;

std::string page(int number)
{
    return Laser::TUTORIAL_TEXT_PREFIX + std::to_string(number);
}

void removeArrows(const char* name)
{
    if (HintManager* hints = minigame::hintManager())
        hints->removeArrows(name, true);
}

// The path's first or last point in the stroke's space.
Tovan2::Point_t<float> pathEnd(const LaserStroke& stroke, bool last)
{
    const Tovan2::Polygon& path = stroke.getPath();
    if (path.getVertexCount() == 0)
        return {0.0f, 0.0f};
    const Tovan2::Vertex& v = path.getVertex(last ? path.getVertexCount() - 1 : 0);
    return {v.x, v.y};
}

} // namespace

void Laser::placeArrowAt(const char* name, LaserStroke* stroke, const Tovan2::Point_t<float>& p)
{
    HintManager* hints = minigame::hintManager();
    if (!hints || !stroke)
        return;
    CareLevel* level = minigame::currentCareLevel();
    const Tovan2::Point_t<float> at = stroke->GameNode::localToGlobal(p.x, p.y);
    hints->placeArrow(kArrowPointingDown, name, level ? level->layers().getTopLayer() : nullptr, at.x, at.y);
}

void Laser::showTutorialStep(int step)
{
    if (!m_tutorialMode)
        return;
    LaserStroke* stroke = currentStroke();
    switch (step)
    {
    case 0:
        showResidentMessage(page(1), 0, MESSAGE_X, MESSAGE_Y);
        m_active = true;
        if (stroke)
            placeArrowAt(START_ARROW, stroke, pathEnd(*stroke, false));
        m_tutorialStep = kTutorialStart;
        break;
    case 1:
        if (m_tutorialStep != kTutorialStart)
            break;
        removeArrows(START_ARROW);
        removeMessageDialog(page(1));
        removeMessageDialog(page(4));
        showResidentMessage(page(2), 0, MESSAGE_X, MESSAGE_Y);
        if (stroke)
            placeArrowAt(END_ARROW, stroke, pathEnd(*stroke, true));
        m_tutorialStep = kTutorialTracing;
        break;
    case 2:
        if (m_tutorialStep != kTutorialTracing)
            break;
        removeArrows(END_ARROW);
        removeMessageDialog(page(2));
        showResidentOk(LAST_TUTORIAL_TEXT, 3, MESSAGE_X, MESSAGE_Y);
        m_tutorialStep = kTutorialDone;
        break;
    case 3:
        if (m_tutorialStep != kTutorialTracing)
            break;
        removeArrows(END_ARROW);
        removeMessageDialog(page(2));
        // Let go part-way: the resident says where to go on from, and the arrow shows it.
        showResidentMessage(page(4), 1, MESSAGE_X, MESSAGE_Y);
        if (m_resident)
            m_resident->setFrame(1);
        if (!stroke)
            break;
        placeArrowAt(START_ARROW, stroke, m_lastPoint);
        m_tutorialStep = kTutorialStart;
        break;
    default:
        break;
    }
}

void Laser::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    // Only once: a second click on the closing page must not mark a second reward.
    if (messageId == LAST_TUTORIAL_TEXT && m_tutorialMode)
    {
        endTutorial();
        markReward();
    }
}

std::vector<MiniGame::TutorialNeed> Laser::tutorialNeeds() const
{
    // The stroke it points along.
    return {{"stroke", currentStroke()}};
}

void Laser::onTutorialAbandoned()
{
    removeArrows(START_ARROW);
    removeArrows(END_ARROW);
}
