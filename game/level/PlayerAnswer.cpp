#include "game/level/PlayerAnswer.h"

#include "engine/core/node/BoundingBox.h"
#include "engine/core/node/GameNode.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/input/iInputListener.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"

#include <string>

namespace
{

// Shown, not suspended and of some opacity along the whole chain up to the top of its tree; the
// held node's own suspension is the wait's, not the owner's.
bool answerPathShown(Tovan2::GameNode* node, const Tovan2::GameNode* held)
{
    float alpha = 1.0f;
    for (Tovan2::GameNode* at = node; at; at = at->getParent())
    {
        if (at->isObsolete() || !at->isVisible() || (at->isSuspended() && at != held))
            return false;
        if (auto* graphics = dynamic_cast<Tovan2::GraphicsSettings*>(at))
            alpha *= graphics->getAlpha();
    }
    return alpha >= playeranswer::kSeenAlpha;
}

bool answerOnScreen(Tovan2::GameNode* node)
{
    const Tovan2::BoundingBox box = Tovan2::GameNode::getSubtreeBoundsIn(nullptr, node, true);
    if (box.isEmpty() || box.maxX - box.minX < playeranswer::kClickableSize ||
        box.maxY - box.minY < playeranswer::kClickableSize)
        return false;
    int width = 1024;
    int height = 768;
    Tovan2::getSceneContext().getViewSize(width, height);
    return box.maxX > 0.0f && box.maxY > 0.0f && box.minX < static_cast<float>(width) &&
           box.minY < static_cast<float>(height);
}

// The shown buttons below: how many, and how many of them take a click.
void answerCountButtons(Tovan2::GameNode* node, int& shown, int& enabled)
{
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        if (child->isObsolete() || !child->isVisible())
            continue;
        if (auto* button = dynamic_cast<Tovan2::Button*>(child))
        {
            ++shown;
            enabled += button->isEnabled() && !button->isSuspended() ? 1 : 0;
        }
        answerCountButtons(child, shown, enabled);
    }
}

// A wait's owner under the level: a listener of its own (a balloon, the shop) or a dialog (a
// minigame); the display's layer and bare buttons are no owners.
Tovan2::GameNode* answerableBelow(Tovan2::GameNode* node, const Tovan2::GameNode* display,
                                  const CareLevel& level)
{
    Tovan2::GameNode* found = nullptr;
    for (Tovan2::GameNode* child = node ? node->firstChild() : nullptr; child; child = child->getSibling())
    {
        if (child == display || child->isObsolete() || !child->isVisible())
            continue;
        const bool owner =
            dynamic_cast<Tovan2::Dialog*>(child) ||
            (dynamic_cast<Tovan2::iInputListener*>(child) && !dynamic_cast<Tovan2::Button*>(child));
        if (owner)
        {
            if (playeranswer::canPlayerAnswer(child, &level))
                found = child;
            continue;
        }
        if (Tovan2::GameNode* below = answerableBelow(child, display, level))
            found = below;
    }
    return found;
}

} // namespace

namespace playeranswer
{

bool canPlayerAnswer(Tovan2::GameNode* node, const Tovan2::GameNode* held)
{
    if (!node || !node->getParent() || !answerPathShown(node, held) || !answerOnScreen(node))
        return false;
    if (auto* button = dynamic_cast<Tovan2::Button*>(node))
        return button->isEnabled();
    // A node with buttons is answered through them: one at least must take a click.
    int shown = 0;
    int enabled = 0;
    answerCountButtons(node, shown, enabled);
    return shown == 0 || enabled > 0;
}

Tovan2::GameNode* findAnswerableOwner(CareLevel& level, const char* passedOver)
{
    if (Tovan2::Scene* scene = Tovan2::currentScene())
    {
        const std::vector<Tovan2::SmartPtr<Tovan2::Dialog>>& dialogs = scene->getDialogs();
        for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
            if (*it && !(passedOver && (*it)->getName() == passedOver) && canPlayerAnswer(it->get()))
                return it->get();
    }
    return answerableBelow(&level, level.layers().getGuiLayer(), level);
}

} // namespace playeranswer
