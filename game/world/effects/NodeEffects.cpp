/*
 * Builds each animation as a chain of steps in a group that the current scene already holds, so
 * callers need not start it. The pop runs its steps strictly one after another, while the dialog
 * animations run a scale and a fade side by side. A null node also gives a null result.
 */
#include "game/world/effects/NodeEffects.h"

#include "engine/core/node/GameNode.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/scenes/Scene.h"
#include "game/world/effects/EffectModifiers.h"

namespace
{

// The squash-and-stretch of a pop: the scale each phase ends at, and how long it takes.
struct PopPhase
{
    float x;
    float y;
    int ms;
};
// The swing fades out: 0.2 off full size in the first two phases, 0.1 in the next two, with x and
// y always on opposite sides of 1.
constexpr PopPhase kPopPhases[] = {{1.2f, 0.8f, 130}, {0.8f, 1.2f, 90}, {1.1f, 0.9f, 70}, {0.9f, 1.1f, 70}};
constexpr int kPopLastPhaseMs = 70;

constexpr int kDialogInMs = 180;
constexpr int kDialogInEasing = 3;
constexpr float kDialogStartScale = 0.8f;
constexpr int kDialogOutMs = 300;
constexpr int kDialogOutEasing = 2;

// Appends the step to the chain: the group's first content, or after the chain's last step.
void chain(const std::shared_ptr<Tovan2::ModifierGroup>& group, Tovan2::Modifier::Ptr& last,
           const Tovan2::Modifier::Ptr& step)
{
    // The caller's last moves on to what add returns, so the next call continues from there.
    if (last)
        last = last->add(step);
    else
        last = group->add(step);
}

} // namespace

std::shared_ptr<Tovan2::ModifierGroup> popNode(Tovan2::GameNode* node, int delayMs, bool hideAfter,
                                               bool showFirst, bool shrinkAway)
{
    if (!node)
        return nullptr;
    std::shared_ptr<Tovan2::ModifierGroup> group =
        Tovan2::Scene::addCurrentSceneAnimationGroup("Pop " + node->getName());
    if (!group)
        return nullptr;
    Tovan2::GraphicsSettings* graphics = dynamic_cast<Tovan2::GraphicsSettings*>(node);
    Tovan2::Modifier::Ptr last;
    if (delayMs > 0)
        chain(group, last, Tovan2::makeDelayModifier(node, delayMs));
    if (showFirst)
        chain(group, last, Tovan2::makeVisibleModifier(node, true));
    // The node's own scale is not read: a pop starts from 0 or 1 whatever the node had before.
    float fromX = showFirst ? 0.0f : 1.0f;
    float fromY = fromX;
    for (const PopPhase& phase : kPopPhases)
    {
        // Each phase starts where the one before ended, so the scale never jumps: with showFirst,
        // (0, 0) to (1.2, 0.8), then on to (0.8, 1.2).
        chain(group, last, Tovan2::makeScaleXYModifier(graphics, fromX, fromY, phase.x, phase.y, phase.ms));
        fromX = phase.x;
        fromY = phase.y;
    }
    const float end = hideAfter || shrinkAway ? 0.0f : 1.0f;
    chain(group, last, Tovan2::makeScaleXYModifier(graphics, fromX, fromY, end, end, kPopLastPhaseMs));
    // shrinkAway alone skips this, so that node ends at scale 0 but is neither hidden nor marked
    // obsolete.
    if (hideAfter)
    {
        chain(group, last, Tovan2::makeVisibleModifier(node, false));
        chain(group, last, Tovan2::makeObsoleteModifier(node));
    }
    return group;
}

std::shared_ptr<Tovan2::ModifierGroup> popDialogIn(Tovan2::GameNode* node)
{
    Tovan2::GraphicsSettings* graphics = dynamic_cast<Tovan2::GraphicsSettings*>(node);
    if (!graphics)
        return nullptr;
    std::shared_ptr<Tovan2::ModifierGroup> group =
        Tovan2::Scene::addCurrentSceneAnimationGroup("PopDialogIn " + node->getName());
    if (!group)
        return nullptr;
    // Set only once the group exists: without a scene nothing would bring the node back from alpha
    // 0.
    graphics->setAlpha(0.0f);
    graphics->setScale(kDialogStartScale);
    Tovan2::Modifier::Ptr grow = group->add(
        Tovan2::makeScaleModifier(graphics, kDialogStartScale, 1.0f, kDialogInMs, kDialogInEasing));
    if (grow)
        grow->also(Tovan2::newModifierAlpha(graphics, 1.0f, kDialogInMs));
    return group;
}

std::shared_ptr<Tovan2::ModifierGroup> popDialogOut(Tovan2::GameNode* node, int delayMs)
{
    Tovan2::GraphicsSettings* graphics = dynamic_cast<Tovan2::GraphicsSettings*>(node);
    if (!graphics)
        return nullptr;
    std::shared_ptr<Tovan2::ModifierGroup> group =
        Tovan2::Scene::addCurrentSceneAnimationGroup("PopDialogOut " + node->getName());
    if (!group)
        return nullptr;
    // Added even for a delay of 0, since the shrink hangs on this step.
    Tovan2::Modifier::Ptr delay = group->add(Tovan2::makeDelayModifier(node, delayMs));
    if (!delay)
        return group;
    // Shares its scale with popDialogIn, so changing the constant alters both animations.
    auto shrink =
        std::make_shared<Tovan2::ModifierScale>(Tovan2::getEasingFunctions(kDialogOutEasing), kDialogOutMs,
                                                kDialogStartScale, kDialogStartScale, false);
    shrink->setClient(node);
    delay->add(shrink);
    Tovan2::Modifier::Ptr fade = shrink->also(Tovan2::newModifierAlpha(graphics, 0.0f, kDialogOutMs));
    if (!fade)
        return group;
    // Hangs on the fade alone; a fade shorter than the shrink would hide the node before it has
    // finished shrinking.
    fade->add(Tovan2::makeVisibleModifier(node, false))->add(Tovan2::makeObsoleteModifier(node));
    return group;
}
