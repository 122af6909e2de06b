// The first play's pages: the resident points at a pile, then at the scratch the taken piece
// fits, praises the first piece laid and ends the tutorial at the first piece that pays, with its
// closing page alone on show.
#include "game/minigames/bandaid/Bandaid.h"

#include "engine/scene/sprite/Sprite.h"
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
    return Bandaid::TUTORIAL_TEXT_PREFIX + std::to_string(number);
}

void placeArrow(const char* name, Tovan2::GameNode* at)
{
    HintManager* hints = minigame::hintManager();
    if (!hints || !at)
        return;
    CareLevel* level = minigame::currentCareLevel();
    const Tovan2::Point_t<float> point = at->getScreenPoint();
    hints->placeArrow(kArrowPointingDown, name, level ? level->layers().getTopLayer() : nullptr, point.x,
                      point.y);
}

void removeArrows(const char* name)
{
    if (HintManager* hints = minigame::hintManager())
        hints->removeArrows(name, true);
}

} // namespace

void Bandaid::showTutorialStep(int step)
{
    if (!m_tutorialMode)
        return;
    m_tutorialStep = step;
    switch (step)
    {
    case 0:
        showResidentMessage(page(1), 0, MESSAGE_X, MESSAGE_Y);
        placeArrow(PILE_ARROW, getPiece(0));
        m_active = true;
        break;
    case 1:
        if (findMessageDialog(page(4)))
        {
            removeMessageDialog(page(4));
            if (m_resident)
                m_resident->setFrame(2);
        }
        else if (findMessageDialog(page(1)) || findMessageDialog(page(3)))
        {
            removeMessageDialog(page(1));
            removeMessageDialog(page(3));
            removeArrows(PILE_ARROW);
            showResidentMessage(page(2), 0, MESSAGE_X, MESSAGE_Y);
            placeArrow(SCRATCH_ARROW, firstMatchingScratch());
        }
        break;
    case 2:
        if (findMessageDialog(page(2)))
        {
            removeMessageDialog(page(2));
            removeArrows(SCRATCH_ARROW);
            showResidentMessage(page(3), 0, MESSAGE_X, MESSAGE_Y);
        }
        break;
    case 3:
        // A piece laid by a click that no move over its scratch came before still has the carrying
        // page up: the praise replaces it as well.
        if (findMessageDialog(page(2)) || findMessageDialog(page(3)))
        {
            removeMessageDialog(page(2));
            removeArrows(SCRATCH_ARROW);
            removeMessageDialog(page(3));
            showResidentMessage(page(4), 0, MESSAGE_X, MESSAGE_Y);
        }
        break;
    case 4:
        // The closing page stands alone: whichever page and arrow of the tutorial were up go (the
        // first piece laid may already pay).
        for (int number = 1; number <= 4; ++number)
            removeMessageDialog(page(number));
        removeArrows(PILE_ARROW);
        removeArrows(SCRATCH_ARROW);
        showResidentOk(LAST_TUTORIAL_TEXT, 3, MESSAGE_X, MESSAGE_Y);
        break;
    default:
        break;
    }
}

void Bandaid::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    // Only once: a second click on the closing page must not mark a second reward.
    if (messageId == LAST_TUTORIAL_TEXT && m_tutorialMode)
    {
        endTutorial();
        markReward();
    }
}

std::vector<MiniGame::TutorialNeed> Bandaid::tutorialNeeds() const
{
    // The pieces it points at and the body whose scratches they cover.
    std::vector<TutorialNeed> needs{{"body", m_body.get()}};
    for (int i = 0; i < m_pieces.size(); ++i)
        needs.push_back({"piece " + std::to_string(i + 1), m_pieces[i].get()});
    return needs;
}

void Bandaid::onTutorialAbandoned()
{
    removeArrows(PILE_ARROW);
    removeArrows(SCRATCH_ARROW);
}

std::string Bandaid::tutorialCannotGoOn()
{
    const std::string why = MiniGame::tutorialCannotGoOn();
    if (!why.empty())
        return why;
    for (int i = 0; i < m_pieces.size(); ++i)
        if (Tovan2::Sprite* piece = m_pieces[i].get();
            piece && (piece->getWidth() <= 0.0f || piece->getHeight() <= 0.0f))
            return "its piece " + std::to_string(i + 1) + " has no picture to click";
    return std::string();
}
