// The first play's pages: the resident shows the target's three features, then narrows the crowd
// down feature by feature with arrows, lets the player click, and closes after the first kill.
#include "game/minigames/germmatch/GermMatch.h"

#include "engine/core/context/Services.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/Label.h"
#include "game/progress/HintServices.h"
#include "game/world/sprite/SpriteExt.h"

#include <string>

namespace
{

constexpr int kArrowPointingDown = 1;

std::string page(int number)
{
    return GermMatch::TUTORIAL_TEXT_PREFIX + std::to_string(number);
}

std::string arrow(int number)
{
    return GermMatch::ARROW_PREFIX + std::to_string(number);
}

// The hint manager's arrows, reached through the face it offers the layers below.
iHintServices* hints()
{
    return Tovan2::findService<iHintServices>();
}

void removeArrows(const std::string& name, bool animated)
{
    if (iHintServices* arrows = hints())
        arrows->removeArrows(name, animated);
}

} // namespace

void GermMatch::showTutorialOk(const std::string& text, int value)
{
    showResidentOk(text, value, MESSAGE_X, MESSAGE_Y);
}

void GermMatch::placeArrowsAt(const char* name, const std::vector<SpriteExt*>& germs)
{
    iHintServices* arrows = hints();
    if (!arrows)
        return;
    for (SpriteExt* germ : germs)
        if (germ)
            arrows->placeArrow(kArrowPointingDown, name, getParent(), germ->getX() + getX(),
                               germ->getY() + getY());
}

void GermMatch::showTutorialStep(int step)
{
    if (!m_tutorialMode)
        return;
    m_tutorialStep = step;
    // The germs an arrow of the page points at: every bad germ, and the decoys that share the
    // features named so far.
    auto germsSharing = [this](int features)
    {
        std::vector<SpriteExt*> germs;
        for (int i = 0; i <= getLevel(); ++i)
            germs.push_back(getBadGerm(i));
        for (int j = 0; j < getGoodGermCount() && features > 0; ++j)
        {
            const GermLook look = featuresOf(getGoodGerm(j));
            if (look.cores == m_target.cores && (features < 2 || look.color == m_target.color))
                germs.push_back(getGoodGerm(j));
        }
        return germs;
    };
    switch (step)
    {
    case 0:
        showTutorialOk(page(1), 0);
        if (iHintServices* arrows = hints())
            for (Tovan2::GameNode* feature : {static_cast<Tovan2::GameNode*>(m_coresLabel.get()),
                                              static_cast<Tovan2::GameNode*>(m_colorSprite.get()),
                                              static_cast<Tovan2::GameNode*>(m_edgeSprite.get())})
                if (feature)
                    arrows->placeArrow(kArrowPointingDown, arrow(1), getParent(), getX() + feature->getX(),
                                       getY() + feature->getY());
        break;
    case 1:
        showTutorialOk(page(2), 0);
        break;
    case 2:
        removeArrows(arrow(1), true);
        showTutorialOk(page(3), 0);
        placeArrowsAt(arrow(2).c_str(), germsSharing(1));
        break;
    case 3:
        removeArrows(arrow(2), false);
        showTutorialOk(page(4), 0);
        placeArrowsAt(arrow(3).c_str(), germsSharing(2));
        break;
    case 4:
        removeArrows(arrow(3), false);
        showTutorialOk(page(5), 0);
        placeArrowsAt(arrow(4).c_str(), germsSharing(0));
        break;
    case 5:
        m_active = true;
        showResidentMessage(PLAY_TUTORIAL_TEXT, 0, MESSAGE_X, MESSAGE_Y);
        break;
    case 6:
        removeMessageDialog(PLAY_TUTORIAL_TEXT);
        removeArrows(arrow(4), true);
        showTutorialOk(LAST_TUTORIAL_TEXT, 3);
        break;
    default:
        break;
    }
}

void GermMatch::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    for (int number = 1; number <= 5; ++number)
        if (messageId == page(number))
        {
            showTutorialStep(number);
            return;
        }
    // Only once: a second click on the closing page must not mark a second reward.
    if (messageId == LAST_TUTORIAL_TEXT && m_tutorialMode)
    {
        endTutorial();
        markReward();
    }
}

std::vector<MiniGame::TutorialNeed> GermMatch::tutorialNeeds() const
{
    // The features its first page points at.
    return {{"label \"CORES\"", m_coresLabel.get()},
            {"sprite \"COLOR\"", m_colorSprite.get()},
            {"sprite \"EDGE\"", m_edgeSprite.get()}};
}

void GermMatch::onTutorialAbandoned()
{
    for (int number = 1; number <= 4; ++number)
        removeArrows(arrow(number), true);
}
